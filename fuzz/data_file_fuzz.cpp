// The bytes as a data file: Open's load, the start-up load, and everything that reads a
// loaded image (field listing, directories, warnings, every summary page in both modes).

#include <cstring>
#include <string>
#include <vector>

#include "database/data_file.h"
#include "database/defaults.h"
#include "database/directory_codec.h"
#include "database/field_listing.h"
#include "database/session.h"
#include "fuzz_support.h"
#include "summary/summary_pager.h"
#include "summary/summary_pages.h"
#include "summary/warnings.h"

namespace fs = std::filesystem;
using namespace mt6;
using namespace mt6::fuzz;

namespace {

bool sameBytes(const Database& a, const Database& b) {
    return std::memcmp(a.bytes(), b.bytes(), dbasesize) == 0;
}

void readDirectories(const Database& db) {
    for (const DirectoryRecord& rec : db.dir) {
        const auto lines = ReadDirectory(rec);
        // What the editor writes back must read the same the next time round.
        DirectoryRecord once = rec;
        if (!WriteDirectory(once, lines)) continue;
        const auto first = ReadDirectory(once);
        DirectoryRecord twice = once;
        MT6_FUZZ_CHECK(WriteDirectory(twice, first));
        MT6_FUZZ_CHECK(ReadDirectory(twice) == first);
    }
    ReadDirectory(db.gen.callSequence, sizeof db.gen.callSequence);
}

void buildEveryPage(const Database& image, const PageMetrics& m) {
    Database db = image;
    PageAsText(BuildHardwarePage(db, m).page, m);
    for (int page = 0; page < 2; ++page) PageAsText(BuildGroupsPage(db, page, m).page, m);
    PageAsText(BuildGeneralPage(db, m).page, m);
    // The follow-on pages, as the pager finds them; each must start further on.
    for (int page = 0, first = 0; page < 64; ++page) {
        PageBuild b = BuildPointsPage(db, page, first, m);
        PageAsText(b.page, m);
        if (!b.more) break;
        MT6_FUZZ_CHECK(b.nextStart > first);
        first = b.nextStart;
    }
    for (int dirs : {kDirectories, 2}) {
        for (int page = 0, first = 0; page < 64; ++page) {
            PageBuild b = BuildDirectoriesPage(db, page, first, dirs, m);
            PageAsText(b.page, m);
            if (!b.more) break;
            MT6_FUZZ_CHECK(b.nextStart > first);
            first = b.nextStart;
        }
    }
    const auto warnings = WarningsList(db);
    const int pages = WarningsPageCount(warnings.size());
    for (int page = 0, first = 0; page < pages + 1; ++page) {
        PageBuild b = BuildWarningsPage(warnings, page, first, m);
        PageAsText(b.page, m);
        if (!b.more) break;
        MT6_FUZZ_CHECK(b.nextStart > first);
        first = b.nextStart;
    }
    PageAsText(BuildAlarmsPage(db, m).page, m);
    PageAsText(BuildOutputsPage(db, m).page, m);
    PageAsText(BuildBasicGeneralPage(db, m).page, m);
}

// The printout of All, then back towards its first page as Page Up does.
void printAll(const Database& image) {
    Database db = image;
    SummaryPager pager(db.gen.mode != 0);
    pager.choose(SummaryCategory::All, db);
    MT6_FUZZ_CHECK(!PrintedPages(pager, db).empty());
    for (int i = 0; i < 200 && pager.lastEnabled(); ++i) pager.CmLastPage(db);
    pager.draw(db);
}

// Everything that reads an image once it is in memory (the field listing is read once per
// input, by the caller: it is by far the slowest).
void readImage(const Database& db) {
    readDirectories(db);
    buildEveryPage(db, PageMetrics{});
    // The pager in both modes, whatever the flag in the file says: between them they draw
    // every kind of page again, as the window and the printout do. (A Warnings page builds
    // the whole list afresh on each draw; buildEveryPage has covered those.)
    printAll(db);
    Database other = db;
    other.gen.mode = db.gen.mode != 0 ? 0 : 1;
    printAll(other);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Settings settings;

    // Open: the file as it is, refused unless it is exactly one image.
    const fs::path file = Scratch::dir() / "fuzz.dat";
    WriteBytes(file, data, size);
    Database opened{};
    std::string message;
    const bool loaded = LoadImage(file, opened, settings, message);
    MT6_FUZZ_CHECK(loaded == (size == dbasesize));
    if (!loaded) MT6_FUZZ_CHECK(!message.empty() && sameBytes(opened, Database{}));
    {
        // The whole command, as the menu runs it.
        Session s;
        OkPrompter prompter;
        FixedChooser chooser;
        chooser.open = file.string();
        CmFileOpen(s, prompter, chooser);
        MT6_FUZZ_CHECK(sameBytes(s.db, loaded ? opened : Database{}));
        MT6_FUZZ_CHECK(prompter.asked == (loaded ? 0 : 1) && s.uiBasic() == s.basicMode());
        MT6_FUZZ_CHECK((s.workingFile == file.string()) == loaded && !s.DatabaseChanged);
    }

    // Start-up: Mt6.dat of any size is taken as far as it goes and repaired.
    const fs::path folder = Scratch::dir() / "start";
    fs::create_directories(folder);
    const ConfigRecord cfg{};
    WriteBytes(folder / "Mt6.cfg", reinterpret_cast<const uint8_t*>(&cfg), sizeof cfg);
    WriteBytes(folder / "Mt6.dat", data, size);
    Session s;
    OkPrompter prompter;
    InitFile(s, prompter, folder);
    ReportStartup(s, prompter);
    MT6_FUZZ_CHECK(s.uiBasic() == s.basicMode());
    MT6_FUZZ_CHECK(prompter.asked == (size == dbasesize ? 0 : 1));

    // A Basic image is read without repair, and so is one straight from the unit: the
    // readers must cope with every byte as it came, as well as with the repaired images.
    Database raw{};
    std::memcpy(raw.bytes(), data, std::min(size, dbasesize));
    const auto fields = ListFields(raw);
    FieldsText(fields);
    FieldsJson(fields);
    std::vector<const Database*> images{&raw, &s.db};
    if (loaded) images.push_back(&opened);
    for (size_t i = 0; i < images.size(); ++i) {
        bool seen = false;
        for (size_t j = 0; j < i && !seen; ++j) seen = sameBytes(*images[i], *images[j]);
        if (!seen) readImage(*images[i]);
    }

    // The repair is settled after one pass.
    Database repaired = raw;
    DefaultValues(repaired, settings);
    Database again = repaired;
    DefaultValues(again, settings);
    MT6_FUZZ_CHECK(sameBytes(repaired, again));
    return 0;
}
