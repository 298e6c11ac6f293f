// Renders the program's SVG icons into PNGs at fixed sizes with Qt's own SVG renderer, as
// the SVG icon engine would draw them, so that the program loads plain images at start-up.
// Usage: mt6_render_icons OUTDIR SIZE... -- FILE.svg...   writes OUTDIR/NAME-SIZE.png

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);  // the SVG text needs the font database
    const QStringList args = app.arguments().mid(1);
    const qsizetype split = args.indexOf("--");
    if (args.size() < 3 || split < 2) {
        std::fprintf(stderr, "usage: mt6_render_icons OUTDIR SIZE... -- FILE.svg...\n");
        return 2;
    }
    const QDir out(args[0]);
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "mt6_render_icons: cannot make %s\n", qPrintable(out.path()));
        return 1;
    }
    for (const QString& svg : args.mid(split + 1)) {
        QSvgRenderer renderer(svg);
        if (!renderer.isValid()) {
            std::fprintf(stderr, "mt6_render_icons: %s is no SVG image\n", qPrintable(svg));
            return 1;
        }
        for (const QString& sizeText : args.mid(1, split - 1)) {
            const int size = sizeText.toInt();
            // As the SVG icon engine draws a pixmap: the picture fitted to the size, on
            // transparent.
            const QSize fitted = renderer.defaultSize().scaled(size, size, Qt::KeepAspectRatio);
            QImage image(fitted, QImage::Format_ARGB32_Premultiplied);
            image.fill(0);
            QPainter painter(&image);
            renderer.render(&painter);
            painter.end();
            const QString name = out.filePath(QFileInfo(svg).completeBaseName() + "-" + sizeText + ".png");
            if (!image.save(name, "PNG")) {
                std::fprintf(stderr, "mt6_render_icons: cannot write %s\n", qPrintable(name));
                return 1;
            }
        }
    }
    return 0;
}
