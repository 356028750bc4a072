// Draws Fehdomat's icon, a die showing five, once as SVG and as PNGs at the
// usual hicolor sizes, from one description of its shapes.
//
//   fehdomat_icons DATA_ICONS_FOLDER
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

const char* const kId = "de.morvaheim.Fehdomat";
constexpr double kSide = 256;

// Both writers take their shapes and colours from here, so an edit reaches the SVG and the PNGs
// alike. Coordinates are units of a square kSide wide. The outline, 12 wide, is centred on the
// body's edge and so spans 14 to 242, inside the 256.
struct Face {
    QRectF body{20, 20, 216, 216};
    double corner = 40;
    QColor face{170, 170, 170};
    QColor light{240, 240, 240};
    QColor shadow{70, 70, 70};
    QColor pip{215, 20, 20};
    double pipRadius = 22;
    QList<QPointF> pips{{76, 76}, {180, 76}, {128, 128}, {76, 180}, {180, 180}};
};

QString svg(const Face& f)
{
    // The first arg call fills %1 and %2 together; each later one fills the lowest marker left, so
    // the order of the calls matters. %3 serves for x and y and %4 for width and height, so the
    // body has to stay square and as far from the left as from the top. The side of 256 and the
    // stroke of 12 are written out here and must match png().
    QString s = QStringLiteral(
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
                    "  <defs>\n"
                    "    <linearGradient id=\"edge\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\">\n"
                    "      <stop offset=\"0\" stop-color=\"%1\"/>\n"
                    "      <stop offset=\"1\" stop-color=\"%2\"/>\n"
                    "    </linearGradient>\n"
                    "  </defs>\n"
                    "  <rect x=\"%3\" y=\"%3\" width=\"%4\" height=\"%4\" rx=\"%5\" fill=\"%6\" stroke=\"url(#edge)\" "
                    "stroke-width=\"12\"/>\n")
                    .arg(f.light.name(), f.shadow.name())
                    .arg(f.body.x())
                    .arg(f.body.width())
                    .arg(f.corner)
                    .arg(f.face.name());
    for (const QPointF& p : f.pips)
        s += QStringLiteral("  <circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"%4\"/>\n")
                 .arg(p.x())
                 .arg(p.y())
                 .arg(f.pipRadius)
                 .arg(f.pip.name());
    return s + QStringLiteral("</svg>\n");
}

QImage png(const Face& f, int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the area outside the die is not painted over.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on drawing uses Face's units. At size 16 the factor is 16 / 256 = 0.0625, which
    // makes the outline 0.75 pixels wide.
    p.scale(size / kSide, size / kSide);
    QLinearGradient edge(f.body.topLeft(), f.body.bottomRight());
    edge.setColorAt(0, f.light);
    edge.setColorAt(1, f.shadow);
    p.setPen(QPen(QBrush(edge), 12));
    p.setBrush(f.face);
    p.drawRoundedRect(f.body, f.corner, f.corner);
    // Without this the pips would get the body's gradient outline as well.
    p.setPen(Qt::NoPen);
    p.setBrush(f.pip);
    for (const QPointF& c : f.pips)
        p.drawEllipse(c, f.pipRadius, f.pipRadius);
    return img;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fehdomat_icons DATA_ICONS_FOLDER\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QDir root(QString::fromLocal8Bit(argv[1]));
    const Face face;
    const QString name = QString::fromLatin1(kId);
    bool ok = root.mkpath(QStringLiteral("hicolor/scalable/apps"));
    QFile file(root.filePath(QStringLiteral("hicolor/scalable/apps/%1.svg").arg(name)));
    // Once ok is false, the && keeps the later writes from running, those of the PNG loop
    // included.
    ok = ok && file.open(QIODevice::WriteOnly) && file.write(svg(face).toUtf8()) > 0;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("hicolor/%1x%1/apps").arg(size);
        ok = ok && root.mkpath(folder) && png(face, size).save(root.filePath(folder + u'/' + name + ".png"));
    }
    if (!ok)
        std::fprintf(stderr, "cannot write the icons below %s\n", argv[1]);
    return ok ? 0 : 1;
}
