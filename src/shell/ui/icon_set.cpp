#include "shell/ui/icon_set.h"

#include <QApplication>
#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <array>

namespace mt6 {

namespace {

constexpr std::array<int, 6> kSizes = {16, 24, 32, 48, 64, 128};

// Reads only the size that is drawn, when it is first drawn: QIcon::addFile would read every
// file at once, most of them never shown.
class RenderedIconEngine : public QIconEngine {
public:
    explicit RenderedIconEngine(const QString& name) : name_(name) {
        for (int size : kSizes)
            if (QFile::exists(file(size))) sizes_.append(QSize(size, size));
    }

    QIconEngine* clone() const override { return new RenderedIconEngine(*this); }
    QString key() const override { return QStringLiteral("mt6-rendered"); }
    bool isNull() override { return sizes_.isEmpty(); }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return sizes_; }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const QSize best = bestFor(size);
        return best.width() > size.width() || best.height() > size.height()
                   ? best.scaled(size, Qt::KeepAspectRatio)
                   : best;
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        const QSize best = bestFor(size);
        if (best.isEmpty()) return {};
        const QSize actual = actualSize(size, mode, QIcon::Off);
        const QString cacheKey = QString("mt6-icon-%1-%2x%3-%4")
                                     .arg(name_)
                                     .arg(actual.width())
                                     .arg(actual.height())
                                     .arg(int(mode));
        QPixmap pm;
        if (QPixmapCache::find(cacheKey, &pm)) return pm;
        pm = QPixmap(file(best.width()));
        if (pm.size() != actual) pm = pm.scaled(actual, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // The other modes (disabled ...) as the style draws them from the normal one, as for
        // any pixmap icon.
        if (mode != QIcon::Normal && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QStyleOption option(0);
            option.palette = QGuiApplication::palette();
            const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, pm, &option);
            if (!generated.isNull()) pm = generated;
        }
        // The tool bar draws its buttons again and again; the larger sizes are the window
        // icon's, handed to the desktop once.
        if (actual.width() <= 48) QPixmapCache::insert(cacheKey, pm);
        return pm;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        QPixmap pm = pixmap(rect.size() * ratio, mode, state);
        pm.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, pm);
    }

private:
    QString file(int size) const { return QString(":/icons/%1-%2.png").arg(name_).arg(size); }

    // The smallest size at least as large as asked for, else the largest.
    QSize bestFor(const QSize& size) const {
        for (const QSize& s : sizes_)
            if (s.width() >= size.width() && s.height() >= size.height()) return s;
        return sizes_.isEmpty() ? QSize() : sizes_.last();
    }

    QString name_;
    QList<QSize> sizes_;
};

}  // namespace

QIcon RenderedIcon(const QString& name) {
    return QIcon(new RenderedIconEngine(name));
}

}  // namespace mt6
