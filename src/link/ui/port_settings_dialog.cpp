/*
 * Offers one editable box for each of the eight COM ports and saves the changed ones. The ports
 * found are listed once, in the constructor, and shared by all boxes; the text in a box, not its
 * list index, is what counts. When that text changes through typing or a choice, showNote looks it
 * up and adds any access problem below the box. On OK, accept compares the texts with before_ and
 * writes the differences one at a time, stopping at the first that fails.
 */
#include "link/ui/port_settings_dialog.h"

#include <unistd.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "database/data_file.h"
#include "database/settings.h"
#include "database/ui/qt_prompter.h"
#include "link/ui/port_list.h"
#include "widgets/ui/named.h"

namespace mt6 {

std::vector<FoundPort> FindSerialPorts() {
    std::vector<FoundPort> out;
    // An empty map is enough here, since the COM names and access advice of a row are not copied.
    for (const PortRow& r : ListPorts({}))
        out.push_back({r.device, r.byId, r.description, r.manufacturer, r.serialNumber});
    return out;
}

std::string PortAccessProblem(const std::string& device,
                              const std::function<bool(const std::string&, int)>& allowed) {
    auto may = [&](int mode) {
        return allowed ? allowed(device, mode) : ::access(device.c_str(), mode) == 0;
    };
    // An empty name or an absent device yields no text, so the permission advice appears only for
    // a device that exists.
    if (device.empty() || !may(F_OK)) return {};
    // Both rights are needed: a device that can be read but not written still counts as a problem.
    if (may(R_OK | W_OK)) return {};
    return "No permission to open " + device +
           ". Add your user to the dialout group (sudo usermod -aG dialout $USER), then log out and in "
           "again.";
}

namespace {

// The device named in `name` (a by-id link or the device itself) among those found.
const FoundPort* Lookup(const std::vector<FoundPort>& found, const std::string& name) {
    for (auto& p : found)
        if (p.device == name || p.byId == name) return &p;
    return nullptr;
}

std::string Describe(const FoundPort& p) {
    std::string out = p.description.empty() ? "serial port" : p.description;
    if (!p.manufacturer.empty()) out += ", " + p.manufacturer;
    if (!p.serialNumber.empty()) out += ", serial number " + p.serialNumber;
    // When a by-id name exists, that is what the box shows, so the plain device path is added in
    // brackets.
    if (!p.byId.empty()) out += " (" + p.device + ")";
    return out;
}

}  // namespace

PortSettingsDialog::PortSettingsDialog(std::string dir, const std::array<std::string, 8>& current,
                                       Prompter& prompter, QWidget* parent, Lister lister,
                                       std::function<bool(const std::string&, int)> allowed)
    : QDialog(parent),
      dir_(std::move(dir)),
      before_(current),
      prompter_(prompter),
      allowed_(std::move(allowed)) {
    setObjectName("PortSettingsDialog");
    setWindowTitle("Serial Ports");
    // An empty lister means no ports are listed; the default argument is FindSerialPorts.
    found_ = lister ? lister() : std::vector<FoundPort>{};

    auto* top = new QVBoxLayout(this);
    auto* intro = new QLabel(found_.empty() ? "No serial port was found. A device path can be typed."
                                            : "The device each port opens. A device path can also be typed.",
                             this);
    intro->setWordWrap(true);
    top->addWidget(intro);
    auto* grid = new QGridLayout;
    top->addLayout(grid);
    for (int i = 0; i < 8; ++i) {
        auto* box = Named(new QComboBox(this), QString("com%1").arg(i + 1));
        box->setEditable(true);
        // Without this, pressing Enter on a typed path would add it to the list as a new entry.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMinimumContentsLength(40);
        // The visible text has the description, while the item data holds only the name to store.
        // The lookup and the activated handler below use the data.
        for (auto& p : found_) box->addItem(qs(p.name()) + "  -  " + qs(Describe(p)), qs(p.name()));
        // The current device stays on offer, whether found or not.
        const QString now = qs(current[size_t(i)]);
        int index = box->findData(now);
        if (index < 0) {
            // Inserting at 0 moves the found ports down one row, so the current device is at index
            // 0. A port with no device gets a blank entry in the same way.
            box->insertItem(0, now, now);
            index = 0;
        }
        box->setCurrentIndex(index);
        // Selecting an index puts the whole item text, description included, in the edit field;
        // this puts the bare name back.
        box->lineEdit()->setText(now);
        auto* label = new QLabel(QString("COM &%1").arg(i + 1), this);
        label->setBuddy(box);
        box->setAccessibleName(QString("COM %1").arg(i + 1));
        box->setWhatsThis(QString("The device COM %1 opens: one of the serial ports found, or a device name "
                                  "typed in. The by-id name stays right when the adapter is plugged in "
                                  "again.")
                              .arg(i + 1));
        auto* note = Named(new QLabel(this), QString("note%1").arg(i + 1));
        note->setTextFormat(Qt::PlainText);
        note->setWordWrap(true);
        boxes_[size_t(i)] = box;
        notes_[size_t(i)] = note;
        grid->addWidget(label, 2 * i, 0);
        grid->addWidget(box, 2 * i, 1);
        grid->addWidget(note, 2 * i + 1, 1);
        // A chosen entry stores only its name, not its description.
        connect(box, &QComboBox::activated, this, [this, box, i](int row) {
            box->lineEdit()->setText(box->itemData(row).toString());
            showNote(i);
        });
        // textEdited is sent only for typing, not for setText, which is why the handler above and
        // the line below call showNote themselves.
        connect(box->lineEdit(), &QLineEdit::textEdited, this, [this, i] { showNote(i); });
        showNote(i);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setWhatsThis("Stores the devices chosen in mt6.ini.");
    buttons->button(QDialogButtonBox::Cancel)->setWhatsThis("Closes the dialog without changing mt6.ini.");
    connect(buttons, &QDialogButtonBox::accepted, this, &PortSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PortSettingsDialog::reject);
    top->addWidget(buttons);
}

std::array<std::string, 8> PortSettingsDialog::ports() const {
    std::array<std::string, 8> out;
    // Spaces around a typed path are dropped, so they do not count as a change.
    for (int i = 0; i < 8; ++i)
        out[size_t(i)] = boxes_[size_t(i)]->lineEdit()->text().trimmed().toStdString();
    return out;
}

// The index starts at 0: note(0) is the text under COM 1.
QString PortSettingsDialog::note(int com) const {
    return notes_[size_t(com)]->text();
}

void PortSettingsDialog::showNote(int com) {
    const std::string name = boxes_[size_t(com)]->lineEdit()->text().trimmed().toStdString();
    std::string text;
    if (const FoundPort* p = Lookup(found_, name)) text = Describe(*p);
    const std::string problem = PortAccessProblem(name, allowed_);
    // A listed port without access gets two lines, its description and then the problem. A typed
    // path that was not found shows only the problem, or nothing.
    if (!problem.empty()) text = text.empty() ? problem : text + "\n" + problem;
    notes_[size_t(com)]->setText(qs(text));
}

// Each saved port is noted in before_ at once. If COM 1 and COM 3 were changed and COM 3 fails,
// COM 1 is already written; the next OK skips it and tries COM 3 again.
void PortSettingsDialog::accept() {
    const auto now = ports();
    for (int i = 0; i < 8; ++i) {
        const std::string& v = now[size_t(i)];
        if (v == before_[size_t(i)]) continue;
        // mt6.ini keeps every other line; an empty entry would only be refused when read.
        std::string reason = v.empty() ? "a port needs a device" : "";
        // Quotes would clash with those added below, and a line break would split the entry in the
        // settings file.
        if (reason.empty() && v.find_first_of("\"\r\n") != std::string::npos)
            reason = "a device name cannot hold quotes";
        // A name with a semicolon is stored in quotes, so /dev/a;b becomes "/dev/a;b".
        const std::string stored = v.find(';') != std::string::npos ? "\"" + v + "\"" : v;
        // The reason is tested first, so a refused value is not written. A failed save puts its
        // own explanation in the same string.
        if (reason.empty() &&
            SaveSettingsValue(dir_, "Ports", "COM" + std::to_string(i + 1), stored, &reason)) {
            // The unquoted value is kept, since that is the form ports() returns for the next
            // comparison.
            before_[size_t(i)] = v;
            continue;
        }
        prompter_.ask(kFileErrorTitle, "mt6.ini: COM " + std::to_string(i + 1) + ": " + reason, Buttons::Ok,
                      Icon::Exclamation);
        boxes_[size_t(i)]->setFocus();
        // Returning without QDialog::accept leaves the dialog open, with the focus on the port to
        // correct.
        return;
    }
    QDialog::accept();
}

}  // namespace mt6
