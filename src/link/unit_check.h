#pragma once
// Leaving the unit working: finding the ports a unit answers on, keeping what the unit held
// before a write, and telling whether it holds what it acknowledged afterwards.

#include <array>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "database/records.h"
#include "database/session.h"
#include "link/link_packet.h"
#include "link/link_session.h"
#include "link/packet_link.h"

namespace mt6 {

// A port to try: the device, and "COM n" when one of the eight names stands for it.
struct PortCandidate {
    std::string comName;
    std::string device;
};

// The ports found on the system, then the COM n devices of the settings that exist (or all
// of them, `onlyExisting` false), each device once by its canonical path. A COM name is given
// to a found port whose device it names too.
std::vector<PortCandidate> DetectCandidates(const std::vector<std::string>& found, const ComPorts& comPorts,
                                            bool onlyExisting = true);
// The COM name of `device` in the settings, empty when it has none.
std::string ComNameOf(const std::string& device, const ComPorts& comPorts);

// The seven product and four version characters of a version reply, as the programming
// dialog shows them: "MT6CELL 2.50".
std::string ProductAndVersion(const LinkPacket& versionReply);

// Opens the port, waits and asks for the version as a transfer's bring-up does; a unit that
// answers gets EndLink and the end's wait. The port is closed in every case. The product
// and version when a unit answered.
std::optional<std::string> DetectUnit(PacketLink& link);

// What a database write sent: the image with the changes the write made for its pass.
Database SentImage(const Database& db, bool secondPass, char digit);

// The fields where `unit` differs from `expected`, as mt6ctl diff lists them; empty when
// they are the same bytes.
std::vector<std::string> UnitDifferences(const Database& expected, const Database& unit);
inline constexpr const char* kUnitDidNotKeep = "The unit did not keep what it acknowledged.";
inline constexpr const char* kUnitSame = "The unit holds the same configuration.";

// "unit-YYYYMMDD-HHMMSS.dat" for a local time.
std::string BackupFileName(const std::tm& local);
// [Program] BackupFolder, or a "backups" folder beside the data file when it is empty.
std::filesystem::path BackupFolder(const std::string& setting, const std::filesystem::path& dataFile);
// Keeps a backup read in `folder` (made when missing) under the name for `local`, through the
// safe writer; an existing name gets "-2", "-3" ... The path written, or empty with `why`.
std::filesystem::path KeepBackup(const std::filesystem::path& folder, const std::tm& local,
                                 const Database& db, std::string& why);

// The steps around a database write from the programming or modem dialog.
struct WriteGuards {
    bool backup = false;
    std::filesystem::path backupFolder;
    bool verify = false;
    std::tm now{};  // names the backup
};
inline constexpr const char* kBackupFailed =
    "The unit's database could not be read for a backup.\nDo you want to write to the unit anyway?";
inline constexpr const char* kNothingWritten = "Nothing was written to the unit.";
inline constexpr const char* kVerifyReadFailed = "The unit could not be read back to verify the write.";

// The guards the settings ask for, the backup named for `now` in local time.
WriteGuards WriteGuardsFor(const Session& s, std::time_t now);

// A database write with a backup read before it and a read-back after it, on one link. A
// failed backup asks whether to write anyway (No the default); the transfers themselves are
// the plain read and write.
TransferResult GuardedWrite(LinkSession& link, const Database& db, char digit, const WriteGuards& guards);

// Reads the unit's database and lists where it differs from `db`; the read's own result with
// unitDifferences set on success (its database is not for the session).
TransferResult CompareWithUnit(LinkSession& link, const Database& db);

}  // namespace mt6
