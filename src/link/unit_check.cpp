/*
 * Finds ports to try, asks a unit for its version, and puts safeguards around a database write.
 * GuardedWrite ties the parts together: it reads the unit's old database and saves it through
 * KeepBackup, sends the new one, then reads back through CompareWithUnit. WriteGuardsFor turns the
 * settings into the choices it follows. The order matters, since the old contents can be read only
 * before the send.
 */
#include "link/unit_check.h"

#include <cstdio>
#include <system_error>

#include "database/field_listing.h"
#include "database/safe_file.h"
#include "link/wire_image.h"

namespace mt6 {

namespace fs = std::filesystem;

namespace {

// The path two names of one device share; the name itself when it cannot be resolved.
std::string CanonicalOf(const std::string& device) {
    std::error_code ec;
    // Links are followed, so a link to a port and the port itself give one path. A device that
    // does not exist fails here and is compared by its name as written.
    fs::path p = fs::canonical(device, ec);
    return ec ? device : p.string();
}

}  // namespace

std::string ComNameOf(const std::string& device, const ComPorts& comPorts) {
    const std::string want = CanonicalOf(device);
    // The first match wins, and index 0 gives "COM 1"; empty settings are skipped.
    for (size_t i = 0; i < comPorts.size(); ++i)
        if (!comPorts[i].empty() && CanonicalOf(comPorts[i]) == want) return "COM " + std::to_string(i + 1);
    return "";
}

std::vector<PortCandidate> DetectCandidates(const std::vector<std::string>& found, const ComPorts& comPorts,
                                            bool onlyExisting) {
    std::vector<PortCandidate> out;
    std::vector<std::string> seen;
    auto add = [&](const std::string& device) {
        if (device.empty()) return;
        // Duplicates are judged by the canonical path, but the device is kept as first written.
        // The found ports are added first, so the system's spelling wins over the settings'.
        const std::string key = CanonicalOf(device);
        for (const auto& s : seen)
            if (s == key) return;
        seen.push_back(key);
        out.push_back({ComNameOf(device, comPorts), device});
    };
    for (const auto& d : found) add(d);
    for (const auto& d : comPorts) {
        std::error_code ec;
        if (!onlyExisting || fs::exists(d, ec)) add(d);
    }
    return out;
}

std::string ProductAndVersion(const LinkPacket& reply) {
    auto printable = [](uint8_t c) { return c >= 0x20 && c < 0x7F ? char(c) : '?'; };
    std::string text;
    const uint8_t* product = reply.data();
    const uint8_t* version = product + kVersionProductSize;
    for (size_t i = 0; i < kVersionProductSize; ++i) text += printable(product[i]);
    text += ' ';
    for (size_t i = 0; i < kVersionNumberSize; ++i) text += printable(version[i]);
    return text;
}

std::optional<std::string> DetectUnit(PacketLink& link) {
    link.clearCancel();
    std::optional<std::string> found;
    if (!link.SetUpPort()) return found;
    link.clock().sleepMs(link.profile().openWaitMs);
    link.activity("Checking Mt6 version");
    PacketLink::Exchange version{MsgType::VersionQuery, MsgType::VersionQuery};
    version.retryStatus = true;
    version.dwell = true;
    if (link.exchange(version) == PacketLink::Reply::Good) {
        // The text is taken from rx() before EndLink goes out, and the wait runs before the port
        // is closed.
        found = ProductAndVersion(link.rx());
        link.sendOnly(MsgType::EndLink);
        link.clock().sleepMs(1000);
    }
    link.closePort();
    return found;
}

Database SentImage(const Database& db, bool secondPass, char digit) {
    Database sent = db;
    PrepareDatabase(sent, secondPass, digit);
    return sent;
}

std::vector<std::string> UnitDifferences(const Database& expected, const Database& unit) {
    return DiffFields(ListFields(expected), ListFields(unit));
}

std::string BackupFileName(const std::tm& t) {
    char name[64];
    // tm_mon counts from 0 and tm_year from 1900, so month 0 prints as 01; the remainders hold the
    // fields to their two or four digits.
    std::snprintf(name, sizeof name, "unit-%04d%02d%02d-%02d%02d%02d.dat", (t.tm_year + 1900) % 10000,
                  (t.tm_mon + 1) % 100, t.tm_mday % 100, t.tm_hour % 100, t.tm_min % 100, t.tm_sec % 100);
    return name;
}

fs::path BackupFolder(const std::string& setting, const fs::path& dataFile) {
    if (!setting.empty()) return fs::path(setting);
    // A bare file name has no parent path, so its backups go to ./backups.
    fs::path beside = dataFile.has_parent_path() ? dataFile.parent_path() : fs::path(".");
    return beside / "backups";
}

fs::path KeepBackup(const fs::path& folder, const std::tm& local, const Database& db, std::string& why) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // An error does not matter when the folder is there all the same.
    if (ec && !fs::is_directory(folder)) {
        why = "cannot make the folder " + folder.string() + ": " + ec.message();
        return {};
    }
    const std::string name = BackupFileName(local);
    // symlink_status does not follow links, so a dangling link also counts as a taken name. The
    // numbered name drops the four characters of ".dat" and puts them back after the number.
    fs::path target = folder / name;
    // Two writes in one second keep both backups.
    for (int n = 2; fs::exists(fs::symlink_status(target, ec)) && n < 100; ++n)
        target = folder / (name.substr(0, name.size() - 4) + "-" + std::to_string(n) + ".dat");
    if (!WriteFileSafely(target, db.bytes(), dbasesize, &why)) return {};
    return target;
}

WriteGuards WriteGuardsFor(const Session& s, std::time_t now) {
    WriteGuards g;
    g.backup = s.settings.backupBeforeWrite;
    g.verify = s.settings.verifyAfterWrite;
    const fs::path data =
        s.workingFile.empty() ? fs::path(s.programDir) / "Mt6.dat" : fs::path(s.workingFile);
    g.backupFolder = BackupFolder(s.settings.backupFolder, data);
    localtime_r(&now, &g.now);
    return g;
}

TransferResult GuardedWrite(LinkSession& link, const Database& db, char digit, const WriteGuards& g) {
    std::string kept;
    if (g.backup) {
        const TransferResult b = link.receiveDatabase();
        // Cancelling the backup read gives up the write too, without a question.
        if (b.outcome == TransferOutcome::Cancelled) return b;
        std::string why;
        // kept stays empty whether the read or the save failed, so both lead to the same question;
        // why can have text only when the save was tried.
        if (b.outcome == TransferOutcome::Done && b.database)
            kept = KeepBackup(g.backupFolder, g.now, *b.database, why).string();
        if (kept.empty()) {
            std::string text = kBackupFailed;
            if (!why.empty()) text += "\n" + why;
            if (link.prompter().ask("Warning", text, Buttons::YesNoDefaultNo, Icon::Exclamation) !=
                Answer::Yes) {
                link.progress().dialogLine(kNothingWritten);
                TransferResult none;
                none.failure = kNothingWritten;
                return none;
            }
        } else {
            link.progress().dialogLine("The unit's database was kept in " + kept);
        }
    }
    TransferResult r = link.sendDatabase(db, digit);
    r.backupFile = kept;
    // A send that is not Done skips the verify, but its result already names the backup.
    if (r.outcome != TransferOutcome::Done) return r;
    std::string text = "Database transferred to the Mt6";
    if (g.verify) {
        // The comparison is with the image as sent: with digit '1' the transfer code went out as
        // all 1s, which db itself need not hold.
        const Database sent = SentImage(db, r.preparedSecondPass.value_or(false), digit);
        const TransferResult back = CompareWithUnit(link, sent);
        // The outcome stays that of the send. Unset differences mean the read-back failed, an
        // empty list that nothing differed.
        r.unitDifferences = back.unitDifferences;
        text += !back.unitDifferences           ? std::string(" - ") + kVerifyReadFailed
                : back.unitDifferences->empty() ? std::string(" - ") + kUnitSame
                                                : std::string(" - ") + kUnitDidNotKeep;
    }
    if (!kept.empty()) text += " (the unit's old database is in " + kept + ")";
    if (g.verify || !kept.empty()) link.progress().dialogLine(text);
    return r;
}

TransferResult CompareWithUnit(LinkSession& link, const Database& db) {
    TransferResult r = link.receiveDatabase();
    if (r.outcome == TransferOutcome::Done && r.database) {
        r.unitDifferences = UnitDifferences(db, *r.database);
        link.progress().dialogLine(r.unitDifferences->empty() ? kUnitSame : kUnitDidNotKeep);
    }
    // Dropped whatever the outcome, and only after the comparison, so applying this result cannot
    // bring the unit's database into the session.
    r.database.reset();
    return r;
}

}  // namespace mt6
