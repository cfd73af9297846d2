// Draws resources/background.jpg, the main window's picture (not built with the program):
// g++ -std=c++20 -fPIC make_background.cpp $(pkg-config --cflags --libs Qt6Gui) && QT_QPA_PLATFORM=offscreen ./a.out
// background.jpg
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
// Paints from back to front, since the translucent whites tint whatever already lies beneath them,
// then writes the picture to the path given as the first argument.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QFont::insertSubstitutions("宋体", { "AR PL UMing CN" });
    QImage img(1100, 698, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 698);
    g.setColorAt(0, QColor(70, 96, 190));
    // The middle colour falls at about y = 384 (0.55 of 698).
    g.setColorAt(0.55, QColor(128, 128, 255));
    g.setColorAt(1, QColor(214, 222, 255));
    p.fillRect(img.rect(), g);
    // soft hills
    for (int i = 0; i < 3; ++i) {
        QPainterPath path;
        path.moveTo(0, 698);
        // Each hill starts 50 pixels lower and is more opaque than the last: bases 520, 570, 620
        // with alpha 40, 65, 90.
        const int base = 520 + i * 50;
        path.cubicTo(300, base - 90 + i * 20, 700, base + 40, 1100, base - 60 + i * 30);
        path.lineTo(1100, 698);
        path.closeSubpath();
        p.fillPath(path, QColor(255, 255, 255, 40 + i * 25));
    }
    // a stylised building: the institution
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 70));
    QPolygon roof;
    roof << QPoint(700, 250) << QPoint(900, 170) << QPoint(1100, 250);
    p.drawPolygon(roof);
    p.drawRect(720, 262, 360, 14);
    // Left edges run from 735 to 1035 in steps of 60, so the last column ends at 1061, inside the
    // beam's 720 to 1080.
    for (int c = 0; c < 6; ++c)
        p.drawRect(735 + c * 60, 285, 26, 190);
    p.drawRect(710, 478, 380, 18);
    // title
    QFont f("宋体");
    f.setPixelSize(54);
    f.setBold(true);
    p.setFont(f);
    // The shadow goes first, 3 pixels right and down, so that the white title covers all but its
    // edge.
    p.setPen(QColor(0, 0, 80, 90));
    p.drawText(QRect(63, 123, 700, 90), Qt::AlignLeft | Qt::AlignVCenter, "事业单位人事管理系统");
    p.setPen(QColor(255, 255, 255));
    p.drawText(QRect(60, 120, 700, 90), Qt::AlignLeft | Qt::AlignVCenter, "事业单位人事管理系统");
    QFont s("宋体");
    s.setPixelSize(22);
    p.setFont(s);
    p.setPen(QColor(235, 240, 255));
    p.drawText(QRect(64, 215, 700, 40), Qt::AlignLeft | Qt::AlignVCenter, "员工档案 · 工资计发 · 人事培训 · 查询打印");
    p.end();
    // The format is named, so the path's extension does not decide it.
    img.save(argv[1], "JPG", 88);
}
