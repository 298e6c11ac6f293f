#!/usr/bin/env python3
"""Writes the tool bar and program icons (SVG) into resources/icons/.

The build renders them into PNGs of the sizes the program draws (resources/render_icons.cpp),
which is what the program loads."""
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "resources", "icons")
os.makedirs(OUT, exist_ok=True)

HEAD = '<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">'


def write(name, body):
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(HEAD + body + "</svg>\n")


def label(text, x=16, y=29, size=9, color="#1a1a1a", weight="bold"):
    return (f'<text x="{x}" y="{y}" font-family="Liberation Sans, Arial, sans-serif" '
            f'font-size="{size}" font-weight="{weight}" text-anchor="middle" fill="{color}">{text}</text>')


folder = ('<path d="M3 9h9l2 3h15v15H3z" fill="#f2c14e" stroke="#8a6a14" stroke-width="1.2"/>'
          '<path d="M3 14h26" stroke="#8a6a14" stroke-width="1"/>')
write("open", folder + '<path d="M16 24v-8m-4 4 4-4 4 4" stroke="#1f4e96" stroke-width="2.2" fill="none"/>')

floppy = ('<path d="M4 4h20l4 4v20H4z" fill="#3d6fb6" stroke="#1d3a66" stroke-width="1.2"/>'
          '<rect x="9" y="4" width="12" height="8" fill="#e8eef7"/><rect x="17" y="5.5" width="2.5" height="5" fill="#3d6fb6"/>'
          '<rect x="8" y="17" width="16" height="11" fill="#ffffff"/>')
write("save", floppy)
write("saveas", floppy + '<path d="M14 27l1-4 9-9 3 3-9 9z" fill="#f2994a" stroke="#7a3e0c" stroke-width="1"/>')

page = '<path d="M6 3h15l5 5v21H6z" fill="#ffffff" stroke="#444" stroke-width="1.2"/><path d="M21 3v5h5" fill="none" stroke="#444"/>'
lines = "".join(f'<path d="M9 {y}h14" stroke="#6b7b8c" stroke-width="1.5"/>' for y in (12, 16, 20, 24))
write("summary", page + lines)

write("mode", '<circle cx="16" cy="16" r="13" fill="#eef3e6" stroke="#5b7f2a" stroke-width="1.2"/>'
      '<path d="M8 12h14l-4-4M24 20H10l4 4" stroke="#3c6b12" stroke-width="2.2" fill="none" stroke-linecap="round"/>')

terminal = '<rect x="3" y="9" width="12" height="14" rx="2" fill="#d9dde2" stroke="#4a5560" stroke-width="1.2"/>'
write("inputs", terminal + '<path d="M29 16H12m4-4-4 4 4 4" stroke="#2a7a2a" stroke-width="2.4" fill="none"/>' + label("IN", 9, 19, 7))
write("outputs", terminal + '<path d="M12 16h16m-4-4 4 4-4 4" stroke="#b03a2e" stroke-width="2.4" fill="none"/>' + label("OUT", 9, 19, 5.5))

gear_teeth = "".join(
    f'<rect x="14" y="2" width="4" height="7" fill="#5d6d7e" transform="rotate({a} 16 16)"/>' for a in range(0, 360, 45))
gear = gear_teeth + '<circle cx="16" cy="16" r="9" fill="#85929e" stroke="#34495e" stroke-width="1.2"/><circle cx="16" cy="16" r="3.5" fill="#fff"/>'
write("general", gear)
write("simgen", gear)

people = ('<circle cx="11" cy="8" r="4" fill="#6c8ebf"/><path d="M4 20c0-5 3-7 7-7s7 2 7 7z" fill="#6c8ebf"/>'
          '<circle cx="21" cy="8" r="4" fill="#9ab3d8"/><path d="M14 20c0-5 3-7 7-7s7 2 7 7z" fill="#9ab3d8"/>')
for g in range(1, 7):
    write(f"group{g}", people + f'<rect x="10" y="20" width="12" height="11" rx="2" fill="#fff" stroke="#1d3a66"/>' + label(str(g), 16, 29.5, 10, "#1d3a66"))

bell = ('<path d="M16 3c-5 0-8 4-8 9v6l-3 4h22l-3-4v-6c0-5-3-9-8-9z" fill="#f5b041" stroke="#7e5109" stroke-width="1.2"/>'
        '<circle cx="16" cy="26" r="3" fill="#7e5109"/>')
write("points", bell)
write("alarms", bell)

book = '<rect x="6" y="3" width="20" height="26" rx="2" fill="#2e86c1" stroke="#1b4f72" stroke-width="1.2"/><rect x="8" y="3" width="2" height="26" fill="#1b4f72"/>'
for d in "ABCDEF":
    write(f"dir{d}", book + label(d, 18, 22, 14, "#ffffff"))
write("simdir", book + '<path d="M13 11c0 5 3 9 8 10l2-2-3-2-1 1c-2-1-3-3-4-4l1-1-2-3z" fill="#fff"/>')

write("simout", '<rect x="4" y="11" width="24" height="10" rx="5" fill="#d5dbdb" stroke="#566573" stroke-width="1.2"/>'
      '<circle cx="22" cy="16" r="6" fill="#27ae60" stroke="#145a32" stroke-width="1.2"/>')

write("program", '<rect x="9" y="9" width="14" height="14" fill="#34495e" stroke="#17202a"/>'
      + "".join(f'<path d="M{x} 5v4M{x} 23v4M5 {x}h4M23 {x}h4" stroke="#17202a" stroke-width="1.6"/>' for x in (12, 16, 20))
      + label("Mt6", 16, 19, 6, "#f4d03f"))

write("mt6", '<rect x="2" y="2" width="28" height="28" rx="5" fill="#1f618d"/>'
      '<path d="M8 22V10l4 6 4-6v12" stroke="#fff" stroke-width="2.2" fill="none"/>'
      '<path d="M20 12c2 1 3 3 3 4s-1 3-3 4M23 9c3 2 4 5 4 7s-1 5-4 7" stroke="#f4d03f" stroke-width="1.8" fill="none"/>')
