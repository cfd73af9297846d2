#include "DesktopIdentity.h"

#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QWidget>

#include <functional>

namespace {

void giveIcon(const QList<QImage>& images)
{
    QIcon icon;
    for (const QImage& image : images)
        icon.addPixmap(QPixmap::fromImage(image));
    QGuiApplication::setWindowIcon(icon);
}

void giveIdentity(const QList<QImage>& icon)
{
    giveIcon(icon);
    // The installed desktop file's name, without ".desktop" (packaging/CMakeLists.txt).
    QGuiApplication::setDesktopFileName(QStringLiteral("local.personnel.Personnel"));
}

// Runs a step once the window it watches has painted for the first time, after that paint.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget* window, std::function<void()> step)
        : QObject(window)
        , m_step(std::move(step))
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_step();
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void()> m_step;
};

} // namespace

DesktopIdentity::DesktopIdentity()
    : m_icon(std::async(std::launch::async, [] {
        QList<QImage> images;
        for (const char* file : { ":/shell/icon-32.png", ":/shell/icon-256.png" }) {
            // Told it is PNG, the reader does not load every image plugin to ask it (about 2 ms).
            QImageReader reader(QString::fromLatin1(file), "png");
            reader.setAutoDetectImageFormat(false);
            images.append(reader.read());
        }
        return images;
    }))
{
}

QList<QImage> DesktopIdentity::images() { return m_icon.valid() ? m_icon.get() : QList<QImage>(); }

void DesktopIdentity::set() { giveIdentity(images()); }

void DesktopIdentity::setFor(QWidget* firstWindow)
{
    const QList<QImage> all = images();
    giveIdentity(all.mid(0, 1));
    new AfterFirstPaint(firstWindow, [all] { giveIcon(all); });
}
