// Renders the skin's SVG sources (data/skin/src/<picture>.svg) to the pictures beside them
// (data/skin/<picture>): bmp without an alpha channel, the transparent parts pure black (the
// program's image lists mask black out, and no picture uses black itself); jpg on white; png
// and ico with their alpha channel. Usage: render_skin <data/skin folder>.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: render_skin <skin folder>\n");
        return 2;
    }
    const QDir skin(QString::fromLocal8Bit(argv[1]));
    const QDir src(skin.filePath(QStringLiteral("src")));
    int failures = 0;
    for (const QString& name : src.entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name)) {
        QSvgRenderer svg(src.filePath(name));
        if (!svg.isValid()) {
            std::fprintf(stderr, "bad source %s\n", qPrintable(name));
            ++failures;
            continue;
        }
        const QString target = name.left(name.size() - 4);
        const QString ext = target.section(QLatin1Char('.'), -1).toLower();
        QImage img(svg.defaultSize(), QImage::Format_ARGB32_Premultiplied);
        img.fill(ext == QLatin1String("jpg") ? Qt::white : Qt::transparent);
        {
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            svg.render(&p);
        }
        QImage out = img.convertToFormat(QImage::Format_ARGB32);
        if (ext == QLatin1String("bmp")) {
            // Half-covered edge pixels become solid so that no dark fringe is left by the mask.
            for (int y = 0; y < out.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
                for (int x = 0; x < out.width(); ++x) {
                    const QRgb c = line[x];
                    line[x] = qAlpha(c) < 110 ? qRgb(0, 0, 0) : qRgb(qRed(c), qGreen(c), qBlue(c));
                }
            }
            out = out.convertToFormat(QImage::Format_RGB32);
        } else if (ext == QLatin1String("jpg")) {
            out = out.convertToFormat(QImage::Format_RGB32);
        }
        const int quality = ext == QLatin1String("jpg") ? 92 : -1;
        if (!out.save(skin.filePath(target), nullptr, quality)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(target));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
