#pragma once
// A locale whose decimal mark is a comma, for the tests that show numbers never follow it.

#include <clocale>
#include <string>

namespace mt6::test {

// The name of an installed comma locale (de_DE.UTF-8 first), or "" when there is none. The C
// library's locale is left as it was.
inline std::string CommaLocaleName() {
    const std::string before = std::setlocale(LC_ALL, nullptr);
    std::string found;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "nl_NL.UTF-8",
                             "es_ES.UTF-8", "it_IT.UTF-8", "ru_RU.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name) && std::localeconv()->decimal_point == std::string(",")) {
            found = name;
            break;
        }
    }
    std::setlocale(LC_ALL, before.c_str());
    return found;
}

// Runs the C library under `name` for one scope (LC_ALL, or one category), then puts back
// what was there.
class LocaleScope {
public:
    explicit LocaleScope(const std::string& name, int category = LC_ALL)
        : before_(std::setlocale(LC_ALL, nullptr)), ok_(std::setlocale(category, name.c_str()) != nullptr) {}
    ~LocaleScope() { std::setlocale(LC_ALL, before_.c_str()); }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;
    bool ok() const { return ok_; }

private:
    std::string before_;
    bool ok_;
};

}  // namespace mt6::test
