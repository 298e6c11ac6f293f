/*
 * Turns the text of mt6.ini into a Settings value and writes single values back into that text. On
 * loading, Reader files each key under its lower-cased section and name, then ParseSettings passes
 * nearly all of them through take, where a bad value becomes a warning and the default stays.
 * Saving works on the text instead: WithSettingsValue changes or adds one entry, keeping the
 * user's comments and order, and the whole file is replaced through WriteFileSafely. Both
 * directions ignore letter case and let the last duplicate of a key win, so a change to one side's
 * line rules must be made in the other too.
 */
#include "database/settings.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

#include "database/safe_file.h"

namespace mt6 {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values, which a plain char can hold for bytes from 0x80
    // up, hence the cast.
    for (auto& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trim(std::string_view s) {
    // Carriage return counts as blank so that files with CRLF endings, split at the line feed
    // alone, parse the same.
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Exactly `count` ASCII digits. An empty string passes when `count` is 0, so callers passing
// v.size() must rule out empty themselves where it matters.
bool digits(std::string_view s, std::size_t count) {
    return s.size() == count && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool hasControl(std::string_view s) {
    // Without the uint8_t cast, UTF-8 bytes would be negative where char is signed and would count
    // as control characters.
    return std::any_of(s.begin(), s.end(), [](char c) { return uint8_t(c) < 0x20 || uint8_t(c) == 0x7F; });
}

struct Entry {
    std::string value;
    std::string problem;  // why the value as written cannot be read; empty when it can
};

// A quoted value keeps its semicolons and its inner blanks: `"a;b" ; note` gives a;b, while
// unquoted `a;b` gives a. There is no escape for a quote, so the second one always closes the
// value. A problem comes back with an empty value, to be reported by take only if the key is one
// the program asks for.
Entry valueOf(std::string_view raw) {
    raw = trim(raw);
    if (!raw.empty() && raw.front() == '"') {
        const auto close = raw.find('"', 1);
        if (close == std::string_view::npos) return {"", "has a quote that is not closed"};
        const std::string_view after = trim(raw.substr(close + 1));
        if (!after.empty() && after.front() != ';') return {"", "has text after its closing quote"};
        return {std::string(raw.substr(1, close - 1)), ""};
    }
    return {std::string(trim(raw.substr(0, raw.find(';')))), ""};
}

class Reader {
public:
    explicit Reader(std::string_view text) {
        if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
        std::string section;
        int number = 0;
        while (!text.empty()) {
            const auto nl = text.find('\n');
            const std::string_view line = trim(text.substr(0, nl));
            // The last line may lack a line feed; consuming all that is left then ends the loop.
            text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
            ++number;
            if (line.empty() || line.front() == ';' || line.front() == '#') continue;
            if (line.front() == '[') {
                const auto close = line.find(']');
                if (close == std::string_view::npos || !trim(line.substr(close + 1)).empty())
                    lineNotUnderstood(number);
                // An unclosed header takes the rest of the line as its name: "[Ports" has 6
                // characters, so 5 are taken from index 1, giving "ports".
                section = lower(
                    trim(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1)));
                continue;
            }
            const auto eq = line.find('=');
            const std::string_view key =
                eq == std::string_view::npos ? std::string_view{} : trim(line.substr(0, eq));
            if (key.empty()) {
                lineNotUnderstood(number);
                continue;
            }
            // Assignment lets a later duplicate replace an earlier one, even when the later value
            // is unreadable.
            entries[section + "/" + lower(key)] = valueOf(line.substr(eq + 1));
        }
    }

    // The value of a key, when it is there.
    const Entry* find(const char* section, const char* key) const {
        // The pointer returned refers into `entries`, so it is good only as long as the Reader
        // lives.
        auto it = entries.find(lower(section) + "/" + lower(key));
        return it == entries.end() ? nullptr : &it->second;
    }

    std::vector<std::string> warnings;

private:
    void lineNotUnderstood(int number) {
        warnings.push_back("mt6.ini, line " + std::to_string(number) +
                           ": not a [Section] or Key=Value line; it is ignored.");
    }
    // Keyed by "section/key", both in lower case, such as "ports/com1".
    std::map<std::string, Entry> entries;
};

// Takes a key's value into `target` when `problem` finds nothing wrong with it; otherwise
// keeps the default and says so.
template <typename Check>
void take(const Reader& ini, std::vector<std::string>& warnings, const char* section, const char* key,
          std::string& target, Check problem) {
    const Entry* e = ini.find(section, key);
    // An absent key is normal and keeps the default without a warning.
    if (!e) return;
    // A quoting problem comes first: the value is empty then, and a check that allows empty would
    // accept it.
    const std::string why = e->problem.empty() ? std::string(problem(e->value)) : e->problem;
    if (why.empty()) {
        target = e->value;
        return;
    }
    warnings.push_back("mt6.ini: [" + std::string(section) + "] " + key + " " + why + "; the default " +
                       (target.empty() ? "(none)" : target) + " is used.");
}

std::string deviceProblem(const std::string& v, bool mayBeEmpty) {
    if (v.empty() && !mayBeEmpty) return "is empty";
    if (hasControl(v)) return "holds control characters";
    return "";
}

}  // namespace

Settings ParseSettings(std::string_view text) {
    Settings s;
    Reader ini(text);
    // Copied before any key is taken, so that the warnings about lines come ahead of those about
    // values.
    s.warnings = ini.warnings;
    auto& w = s.warnings;
    for (int i = 0; i < 8; ++i) {
        // COM1 goes to comPorts[0], COM8 to comPorts[7].
        const std::string key = "COM" + std::to_string(i + 1);
        take(ini, w, "Ports", key.c_str(), s.comPorts[size_t(i)],
             [](const std::string& v) { return deviceProblem(v, false); });
    }
    auto number = [](const std::string& v) { return digits(v, 11) ? "" : "is not an 11-digit number"; };
    take(ini, w, "CallSequence", "Number1", s.callNumber1, number);
    take(ini, w, "CallSequence", "Number2", s.callNumber2, number);
    // take works on strings, so the character makes a round trip through one. Either the default
    // stays or exactly one digit is accepted, so digit[0] always exists.
    std::string digit(1, s.transferDigit);
    take(ini, w, "Link", "TransferDigit", digit,
         [](const std::string& v) { return digits(v, 1) ? "" : "is not a single digit"; });
    s.transferDigit = digit[0];
    // Checked where it is used, and never repeated in a message.
    if (const Entry* e = ini.find("Cellphone", "ServiceCode")) s.cellServiceCode = e->value;
    take(ini, w, "Modem", "Device", s.modemPort, [](const std::string& v) { return deviceProblem(v, true); });
    // Fills the same field as Device; being taken second, a valid Port wins when both are given.
    take(ini, w, "Modem", "Port", s.modemPort, [](const std::string& v) { return deviceProblem(v, true); });
    take(ini, w, "Modem", "Init", s.modemInit, [](const std::string& v) {
        if (hasControl(v)) return "holds control characters";
        // Without it the modem takes the line for no command and stays silent.
        return v.empty() || lower(v.substr(0, 2)) == "at" ? ""
                                                          : "is not a modem command (it must start with AT)";
    });
    auto flag = [&](const char* section, const char* key, bool& target) {
        // Starts from the current setting, so an absent or refused value converts back to the same
        // flag.
        std::string v = target ? "1" : "0";
        take(ini, w, section, key, v, [](const std::string& x) {
            const std::string l = lower(x);
            return l == "true" || l == "false" || l == "1" || l == "0" ? "" : "is not 1 or 0";
        });
        target = lower(v) == "true" || v == "1";
    };
    flag("Program", "Backup", s.backupBeforeWrite);
    flag("Program", "Verify", s.verifyAfterWrite);
    take(ini, w, "Program", "BackupFolder", s.backupFolder,
         [](const std::string& v) { return deviceProblem(v, true); });
    std::string filter = s.waveFilter ? "true" : "false";
    take(ini, w, "WaveConverter", "FilterBeforeResampling", filter, [](const std::string& v) {
        const std::string l = lower(v);
        return l == "true" || l == "false" || l == "1" || l == "0" ? "" : "is not true or false";
    });
    s.waveFilter = lower(filter) == "true" || filter == "1";
    take(ini, w, "Location", "CountryCode", s.countryCode, [](const std::string& v) {
        // The size test sets the range; digits, given the string's own length, then checks only
        // the characters.
        return v.size() >= 1 && v.size() <= 3 && digits(v, v.size())
                   ? ""
                   : "is not a country code of 1 to 3 digits";
    });
    take(ini, w, "Location", "AreaCode", s.areaCode, [](const std::string& v) {
        return v.size() <= 6 && (v.empty() || digits(v, v.size())) ? ""
                                                                   : "is not an area code of up to 6 digits";
    });
    return s;
}

Settings LoadSettings(const std::string& dir) {
    const std::filesystem::path path = std::filesystem::path(dir.empty() ? "." : dir) / "mt6.ini";
    std::error_code ec;
    // symlink_status does not follow links, so a link to a missing file counts as present and ends
    // in a warning below, while a file that is simply absent gives silent defaults.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return Settings{};
    std::vector<uint8_t> bytes;
    std::string reason;
    // One byte more than allowed is asked for, because ReadWholeFile cuts long files without
    // failing: a file of exactly the limit passes, and any longer one shows up as limit + 1 bytes.
    if (!ReadWholeFile(path, bytes, &reason, kSettingsFileLimit + 1)) {
        Settings s;
        s.warnings.push_back("mt6.ini cannot be read (" + reason + "); the defaults are used.");
        return s;
    }
    if (bytes.size() > kSettingsFileLimit) {
        Settings s;
        s.warnings.push_back("mt6.ini is larger than " + std::to_string(kSettingsFileLimit) +
                             " bytes, so it is not read; the defaults are used.");
        return s;
    }
    return ParseSettings(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace mt6

namespace mt6 {

// Two passes: the first finds where the entry belongs, the second copies the lines and puts it
// there. An existing key has its whole line replaced, including any comment after the value; a
// missing key is added to its section, and a missing section is appended at the end.
std::string WithSettingsValue(std::string_view text, std::string_view section, std::string_view key,
                              std::string_view value) {
    // Lines with their endings, as written.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        const std::size_t n = nl == std::string_view::npos ? text.size() : nl + 1;
        lines.push_back(text.substr(0, n));
        text.remove_prefix(n);
    }
    const std::string wantSection = lower(section), wantKey = lower(key);
    // The first line decides the ending for everything added, so a CRLF file stays CRLF.
    const std::string eol =
        !lines.empty() && lines.front().find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
    const std::string entry = std::string(key) + "=" + std::string(value);
    std::string current;
    // Line indexes, -1 while not found. sectionEnd is the last header or entry of the section, not
    // a blank or comment: with [Modem], Init=ATZ, an empty line and [Link], it is 1, so a new
    // Modem key lands right after Init and before the gap.
    long keyLine = -1, sectionEnd = -1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view raw = lines[i];
        while (!raw.empty() && (raw.back() == '\n' || raw.back() == '\r')) raw.remove_suffix(1);
        const std::string_view line = trim(raw);
        if (!line.empty() && line.front() == '[') {
            const auto close = line.find(']');
            current =
                lower(trim(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1)));
            if (current == wantSection) sectionEnd = long(i);
            continue;
        }
        if (current != wantSection) continue;
        if (!line.empty() && line.front() != ';' && line.front() != '#') sectionEnd = long(i);
        const auto eq = line.find('=');
        // Keeps overwriting, so the last duplicate is the one replaced, which is also the one
        // Reader uses.
        if (eq != std::string_view::npos && lower(trim(line.substr(0, eq))) == wantKey) keyLine = long(i);
    }
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (long(i) == keyLine) {
            out += entry + eol;
            continue;
        }
        out += lines[i];
        if (keyLine < 0 && long(i) == sectionEnd) {
            // Only a final line can lack its ending; without this the new entry would be glued
            // onto it.
            if (out.empty() || out.back() != '\n') out += eol;
            out += entry + eol;
        }
    }
    if (keyLine < 0 && sectionEnd < 0) {
        if (!out.empty() && out.back() != '\n') out += eol;
        out += "[" + std::string(section) + "]" + eol + entry + eol;
    }
    return out;
}

// Reads, edits and rewrites the whole file. A file that exists but cannot be read stops the save,
// since going on with empty text would replace all its settings with this one; a missing file
// starts from empty text and is created.
bool SaveSettingsValue(const std::string& dir, std::string_view section, std::string_view key,
                       std::string_view value, std::string* error) {
    const std::filesystem::path path = std::filesystem::path(dir.empty() ? "." : dir) / "mt6.ini";
    std::vector<uint8_t> bytes;
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(path, ec)) &&
        !ReadWholeFile(path, bytes, error, kSettingsFileLimit + 1))
        return false;
    // The bytes read stop just past the limit, so writing them back would cut off the rest of the
    // file.
    if (bytes.size() > kSettingsFileLimit) {
        if (error) *error = "mt6.ini is larger than " + std::to_string(kSettingsFileLimit) + " bytes";
        return false;
    }
    const std::string text = WithSettingsValue(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), section, key, value);
    return WriteFileSafely(path, text.data(), text.size(), error);
}

}  // namespace mt6
