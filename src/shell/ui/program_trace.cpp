/*
 * Sends trace lines to Qt's logging categories and keeps the link and modem ones in a bounded,
 * numbered buffer. At start the environment value becomes filter rules first, because install then
 * asks the categories which of them are on. watch repeats that step, so the mask given to the core
 * follows the number of watchers. The mutex guards the buffer, the sequence number and the watcher
 * count.
 */
#include "shell/ui/program_trace.h"

#include <QLoggingCategory>
#include <algorithm>

namespace mt6 {

namespace {

// Debug lines, so that the categories are off until a rule turns them on.
Q_LOGGING_CATEGORY(lcLink, "mt6.link", QtInfoMsg)
Q_LOGGING_CATEGORY(lcModem, "mt6.modem", QtInfoMsg)
Q_LOGGING_CATEGORY(lcCell, "mt6.cell", QtInfoMsg)
Q_LOGGING_CATEGORY(lcFile, "mt6.file", QtInfoMsg)

const QLoggingCategory& logging(TraceCategory c) {
    switch (c) {
        case TraceCategory::Link:
            return lcLink();
        case TraceCategory::Modem:
            return lcModem();
        case TraceCategory::Cell:
            return lcCell();
        case TraceCategory::File:
            break;
    }
    return lcFile();
}

constexpr unsigned kWatched = TraceBit(TraceCategory::Link) | TraceBit(TraceCategory::Modem);

}  // namespace

ProgramTrace& ProgramTrace::instance() {
    // Never destroyed: a worker may trace as the program ends.
    static auto* router = new ProgramTrace;
    return *router;
}

void ProgramTrace::applyEnvironment(const QByteArray& value) {
    std::string unknown;
    const unsigned mask = ParseTraceCategories(value.toStdString(), &unknown);
    if (!unknown.empty()) qWarning("mt6: MT6_TRACE: no such category: %s", unknown.c_str());
    QString rules;
    for (int i = 0; i < kTraceCategories; ++i)
        if (mask & (1u << unsigned(i)))
            rules += QString("mt6.%1.debug=true\n").arg(TraceCategoryName(TraceCategory(i)));
    // setFilterRules replaces the rules of an earlier call, so it is left out when the value names
    // no category.
    if (!rules.isEmpty()) QLoggingCategory::setFilterRules(rules);
}

void ProgramTrace::install() {
    unsigned mask = 0;
    for (int i = 0; i < kTraceCategories; ++i)
        if (logging(TraceCategory(i)).isDebugEnabled()) mask |= 1u << unsigned(i);
    {
        QMutexLocker lock(&mutex_);
        if (watchers_ > 0) mask |= kWatched;
    }
    // Not under mutex_: the core calls traceLine under its own lock, which this takes.
    SetTraceSink(mask ? this : nullptr, mask);
}

void ProgramTrace::watch(bool on) {
    {
        QMutexLocker lock(&mutex_);
        watchers_ += on ? 1 : -1;
    }
    install();
}

QStringList ProgramTrace::linesSince(quint64& seq) const {
    QMutexLocker lock(&mutex_);
    QStringList out;
    const quint64 first = lastSeq_ - kept_.size() + 1;  // seq of kept_.front()
    // With lastSeq_ at 2500 and 2000 lines kept, first is 501: a reader at 100 resumes at 501
    // without the dropped lines, and one at 2500 gets nothing.
    for (quint64 s = std::max(seq + 1, first); s <= lastSeq_; ++s) out << kept_[size_t(s - first)];
    seq = lastSeq_;
    return out;
}

void ProgramTrace::traceLine(TraceCategory category, const std::string& line) {
    const QString text = QString::fromStdString(line);
    const QLoggingCategory& cat = logging(category);
    if (cat.isDebugEnabled()) QMessageLogger(nullptr, 0, nullptr).debug(cat).noquote() << text;
    if (!(TraceBit(category) & kWatched)) return;
    {
        QMutexLocker lock(&mutex_);
        kept_.push_back(QString("%1: %2").arg(TraceCategoryName(category), text));
        if (kept_.size() > size_t(kKeptLines)) kept_.pop_front();
        ++lastSeq_;
    }
    // Sent after the lock is released, since a directly connected slot may call linesSince, which
    // locks the same non-recursive mutex.
    emit linesAdded();
}

void StartProgramTrace() {
    ProgramTrace::applyEnvironment(qgetenv("MT6_TRACE"));
    ProgramTrace::instance().install();
}

}  // namespace mt6
