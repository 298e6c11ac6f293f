#!/usr/bin/env bash
# Renders resources/icons/mt6.svg into packaging/icons/NxN/mt6.png, the sizes the desktop
# menus and docks ask for. Run after changing the program icon; the PNGs are committed.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/render.cpp" <<'CPP'
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <cstdio>
#include <cstdlib>
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QImageReader reader(argv[1]);
    const int size = std::atoi(argv[2]);
    reader.setScaledSize(QSize(size, size));
    const QImage image = reader.read();
    if (image.isNull()) {
        std::fprintf(stderr, "%s\n", qPrintable(reader.errorString()));
        return 1;
    }
    return image.save(argv[3], "PNG") ? 0 : 1;
}
CPP
g++ -std=c++17 -fPIC "$work/render.cpp" -o "$work/render" $(pkg-config --cflags --libs Qt6Gui)
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "$here/packaging/icons/${size}x${size}"
  QT_QPA_PLATFORM=offscreen "$work/render" "$here/resources/icons/mt6.svg" "$size" \
    "$here/packaging/icons/${size}x${size}/mt6.png"
done
