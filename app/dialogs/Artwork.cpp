/*
 * Renders SVG resources into pixmaps and icons at the size and pixel ratio asked for, anew on
 * every request, with nothing cached. Every request the icon engine gets, whether to paint or to
 * give a pixmap, goes through its `render`, which calls `pixmap`. For the disabled mode the result
 * is then greyed and made half transparent. `pixmap` keeps the drawing's proportions and centres
 * it in the image.
 */
#include "app/dialogs/Artwork.h"

#include <QIconEngine>
#include <QPainter>
#include <QSvgRenderer>
#include <memory>

namespace dialogs::Artwork {
namespace {

class DrawingIconEngine : public QIconEngine
{
public:
    explicit DrawingIconEngine(QString path) : m_path(std::move(path)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        // A painter without a device is drawn for at ratio 1.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap drawn = render(rect.size(), ratio, mode);
        painter->drawPixmap(rect, drawn);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        return render(size, 1.0, mode);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        return render(size, scale, mode);
    }

    // Any size asked for is available, since the drawing scales.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    // The sizes a window icon is made in where the window system asks for a set of them. Without
    // a list, every window would render its icon up to 128 pixels when it is created, shown or not.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return {QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48)};
    }
    QIconEngine* clone() const override { return new DrawingIconEngine(m_path); }
    QString key() const override { return QStringLiteral("KeldroDrawing"); }
    // The resource is parsed again on each call to tell whether it can be drawn.
    bool isNull() override { return !exists(m_path); }

private:
    QPixmap render(const QSize& size, qreal ratio, QIcon::Mode mode) const
    {
        QPixmap drawn = Artwork::pixmap(m_path, size, ratio);
        if (mode == QIcon::Disabled && !drawn.isNull()) {
            // Each pixel becomes its grey value at half its alpha: alpha 255 becomes 127.
            QImage image = drawn.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            for (int y = 0; y < image.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x) {
                    const int grey = qGray(line[x]);
                    const int alpha = qAlpha(line[x]) / 2;
                    line[x] = qPremultiply(qRgba(grey, grey, grey, alpha));
                }
            }
            drawn = QPixmap::fromImage(image);
            // The ratio is set again so the greyed pixmap keeps its logical size.
            drawn.setDevicePixelRatio(ratio);
        }
        return drawn;
    }

    QString m_path;
};

} // namespace

QIcon icon(const QString& resourcePath)
{
    return QIcon(new DrawingIconEngine(resourcePath));
}

QPixmap pixmap(const QString& resourcePath, const QSize& size, qreal devicePixelRatio)
{
    // An empty size or a resource that is no drawing gives a null pixmap.
    if (size.isEmpty())
        return {};
    QSvgRenderer renderer(resourcePath);
    if (!renderer.isValid())
        return {};
    // A ratio of zero or less is taken as 1.
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // Physical pixels: 32 × 32 at ratio 1.5 gives 48 × 48.
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // Keep the drawing's proportions, centred in the requested size.
        QSizeF drawing = renderer.defaultSize();
        // A 100 × 50 drawing in a 48 × 48 image becomes 48 × 24, placed 12 pixels down.
        drawing.scale(QSizeF(image.size()), Qt::KeepAspectRatio);
        const QRectF target((image.width() - drawing.width()) / 2, (image.height() - drawing.height()) / 2,
                            drawing.width(), drawing.height());
        renderer.render(&painter, target);
    }
    // The painter's scope has ended here, so it has finished with the image before the image is
    // moved.
    QPixmap result = QPixmap::fromImage(std::move(image));
    result.setDevicePixelRatio(ratio);
    return result;
}

bool exists(const QString& resourcePath)
{
    return QSvgRenderer(resourcePath).isValid();
}

} // namespace dialogs::Artwork
