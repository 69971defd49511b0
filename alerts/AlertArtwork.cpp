/*
 * Paints the alert window's pictures into transparent pixmaps with QPainter. Each picture is sized
 * in logical pixels and scaled by the screen's device pixel ratio, so it stays sharp on dense
 * screens. Every public function hands a drawing lambda to the shared paint helper, which makes
 * the pixmap, turns on antialiasing, runs the lambda and returns the result. The background places
 * its strips by the window-area constants, while the bell and the small images use fixed
 * coordinates inside their own sizes from the header. Nothing is cached: each call paints the
 * picture anew.
 */
#include "alerts/AlertArtwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <functional>

namespace dorlisk::artwork {
namespace {

// The pixmap holds size times ratio device pixels, but with the ratio set on it the lambda draws
// in logical coordinates. For example, the 353×219 window at ratio 2 gives a 706×438 pixmap that
// is still drawn as 353×219.
QPixmap paint(QSize size, qreal devicePixelRatio, const std::function<void(QPainter&)>& draw)
{
    // A ratio of zero or less would give an empty pixmap, so it falls back to 1.0.
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // The pixmap starts fully transparent, so any area the lambda leaves unpainted, such as around
    // the bell, lets what lies behind show through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    draw(painter);
    return pixmap;
}

// Window areas, in pixels.
constexpr int kTitleBottom = 22;
// These set the background's rows: the title strip spans rows 0 to 22, the heading band 22 to 68
// (46 pixels), and the button bar runs from 178 to the bottom.
constexpr int kBandBottom = 68;
constexpr int kBarTop = 178;
// The half-pixel edges put the panel's 1-pixel outline on pixel centres, so it draws crisp instead
// of smeared over two rows; the panel spans x 5.5 to 234.5 and y 77.5 to 155.5.
const QRectF kMessagePanel(5.5, 77.5, 229, 78);

} // namespace

QPixmap background(qreal devicePixelRatio)
{
    return paint(kWindowSize, devicePixelRatio, [](QPainter& p) {
        const qreal w = kWindowSize.width();
        const qreal h = kWindowSize.height();

        // Face.
        QLinearGradient face(0, kBandBottom, 0, h);
        face.setColorAt(0.0, QColor(0xFB, 0xFC, 0xFE));
        face.setColorAt(1.0, QColor(0xE8, 0xEE, 0xF5));
        // The face gradient starts at the band's bottom, so everything above row 68 takes the
        // first stop's colour; the strips painted next cover that part anyway.
        p.fillRect(QRectF(0, 0, w, h), face);

        // Title strip.
        QLinearGradient title(0, 0, 0, kTitleBottom);
        title.setColorAt(0.0, QColor(0x36, 0x69, 0x9C));
        title.setColorAt(1.0, QColor(0x1E, 0x45, 0x72));
        p.fillRect(QRectF(0, 0, w, kTitleBottom), title);
        // A faint 1-pixel light line along the very top edge.
        p.fillRect(QRectF(0, 0, w, 1), QColor(255, 255, 255, 55));

        // Heading band, with a soft gloss on its upper half.
        QLinearGradient band(0, kTitleBottom, 0, kBandBottom);
        band.setColorAt(0.0, QColor(0x52, 0x93, 0xD2));
        band.setColorAt(1.0, QColor(0x2C, 0x63, 0x9F));
        p.fillRect(QRectF(0, kTitleBottom, w, kBandBottom - kTitleBottom), band);
        // The gloss covers only the band's upper half, rows 22 to 45, fading from alpha 50 at the
        // top to 8 at the middle.
        QLinearGradient gloss(0, kTitleBottom, 0, (kTitleBottom + kBandBottom) / 2.0);
        gloss.setColorAt(0.0, QColor(255, 255, 255, 50));
        gloss.setColorAt(1.0, QColor(255, 255, 255, 8));
        p.fillRect(QRectF(0, kTitleBottom, w, (kBandBottom - kTitleBottom) / 2.0), gloss);
        // These three 1-pixel rows are a dark line at the band's top, a light line just under it,
        // and a dark line on the band's last row.
        p.fillRect(QRectF(0, kTitleBottom, w, 1), QColor(0x16, 0x36, 0x5A));
        p.fillRect(QRectF(0, kTitleBottom + 1, w, 1), QColor(255, 255, 255, 60));
        p.fillRect(QRectF(0, kBandBottom - 1, w, 1), QColor(0x21, 0x4C, 0x7C));
        // A 4-pixel shadow under the band, rows 68 to 72, fading to fully transparent.
        QLinearGradient shade(0, kBandBottom, 0, kBandBottom + 4);
        shade.setColorAt(0.0, QColor(0x10, 0x30, 0x50, 45));
        shade.setColorAt(1.0, QColor(0x10, 0x30, 0x50, 0));
        p.fillRect(QRectF(0, kBandBottom, w, 4), shade);

        // Message panel.
        QPainterPath panel;
        panel.addRoundedRect(kMessagePanel, 4, 4);
        // The panel is filled before it is stroked, so the outline lies on top of the fill.
        p.fillPath(panel, QColor(255, 255, 255, 235));
        p.setPen(QPen(QColor(0xCF, 0xDA, 0xE6), 1));
        p.drawPath(panel);

        // Button bar.
        QLinearGradient bar(0, kBarTop, 0, h);
        bar.setColorAt(0.0, QColor(0xE4, 0xEB, 0xF3));
        bar.setColorAt(1.0, QColor(0xD6, 0xE0, 0xEB));
        p.fillRect(QRectF(0, kBarTop, w, h - kBarTop), bar);
        p.fillRect(QRectF(0, kBarTop, w, 1), QColor(0xC2, 0xD0, 0xDF));
        // A light line just under the bar's top divider.
        p.fillRect(QRectF(0, kBarTop + 1, w, 1), QColor(255, 255, 255, 200));

        // Frame.
        p.setPen(QPen(QColor(0x15, 0x35, 0x5A), 1));
        // The brush is cleared so the frame rectangle is only outlined and does not cover
        // everything painted before it.
        p.setBrush(Qt::NoBrush);
        // Offset by half a pixel and shrunk by one, the 1-pixel frame lies wholly inside the
        // picture, on its outermost pixels.
        p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
        p.setPen(QPen(QColor(255, 255, 255, 40), 1));
        // A faint light line runs down the left inside edge, from just under the title strip to
        // the bottom.
        p.drawLine(QPointF(1.5, kTitleBottom + 2), QPointF(1.5, h - 1.5));
    });
}

QPixmap bell(qreal devicePixelRatio)
{
    return paint(kBellSize, devicePixelRatio, [](QPainter& p) {
        // Drawn a little left of the picture's centre: the window's edge cuts its right part.
        p.translate(-5, 0);
        // This is the hanger point the bell swings about; it is applied only after the shadow and
        // strokes, so those stay upright.
        const QPointF pivot(56, 12);

        // Shadow on the face below the bell.
        QRadialGradient shadow(QPointF(56, 118), 38);
        shadow.setColorAt(0.0, QColor(0x10, 0x28, 0x40, 70));
        shadow.setColorAt(1.0, QColor(0x10, 0x28, 0x40, 0));
        // save and restore keep the squash below from reaching the later drawing.
        p.save();
        p.translate(56, 118);
        // Scaling about (56, 118) squashes the circle of radius 38 into an ellipse 76 wide and
        // about 12 tall (38 × 0.16 ≈ 6 on each side), centred where the circle was.
        p.scale(1.0, 0.16);
        p.translate(-56, -118);
        p.setPen(Qt::NoPen);
        p.setBrush(shadow);
        p.drawEllipse(QPointF(56, 118), 38, 38);
        p.restore();

        // Motion strokes on both sides: the bell is ringing.
        p.save();
        p.setBrush(Qt::NoBrush);
        // Two arcs go on each side, of radius 44 and then 50. Alpha falls from 200 to 130 and
        // width from 2.4 to 1.9, so the outer stroke is fainter.
        for (int i = 0; i < 2; ++i) {
            const qreal radius = 44 + i * 6;
            QPen pen(QColor(0xF6, 0xC4, 0x3A, 200 - i * 70), 2.4 - i * 0.5, Qt::SolidLine, Qt::RoundCap);
            p.setPen(pen);
            const QRectF arc(56 - radius, 56 - radius, 2 * radius, 2 * radius);
            // Qt arc angles are in sixteenths of a degree, counted counter-clockwise from three
            // o'clock. This arc runs from 158° to 198° on the left; the next runs from −18° to 18°
            // on the right.
            p.drawArc(arc, 158 * 16, 40 * 16);
            p.drawArc(arc, -18 * 16, 36 * 16);
        }
        p.restore();

        // The bell swings a little around its hanger.
        p.translate(pivot);
        // Translating to the pivot, rotating and translating back turns the drawing about the
        // pivot rather than the origin. The rotation stays in force for every part drawn after it.
        p.rotate(-11);
        p.translate(-pivot);

        // Hanger.
        QPen outline(QColor(0x7A, 0x4C, 0x02), 1.3);
        p.setPen(outline);
        QRadialGradient knob(QPointF(54, 11), 7);
        knob.setColorAt(0.0, QColor(0xFF, 0xF1, 0xB8));
        knob.setColorAt(1.0, QColor(0xC8, 0x88, 0x10));
        p.setBrush(knob);
        // The hanger is drawn first, so the body, painted later from y 19, covers the lower edge
        // of this circle, which reaches y 20.5.
        p.drawEllipse(QPointF(56, 14), 6.5, 6.5);

        // Clapper, behind the body's rim.
        QRadialGradient clapper(QPointF(53, 99), 9);
        clapper.setColorAt(0.0, QColor(0xFF, 0xE6, 0x8A));
        clapper.setColorAt(1.0, QColor(0x95, 0x5E, 0x04));
        p.setBrush(clapper);
        // Only the part of the clapper below the rim stays visible once the body and rim are
        // painted over it.
        p.drawEllipse(QPointF(56, 101), 8.5, 8.5);

        // Body.
        QPainterPath body;
        // The outline is mirrored about x = 56: it runs from the left lip at (13, 90) over the
        // dome's top at (56, 19) to the right lip at (99, 90), and is closed by a curve dipping
        // below the lips.
        body.moveTo(13, 90);
        body.cubicTo(26, 84, 28, 66, 30, 50);
        body.cubicTo(32, 29, 43, 19, 56, 19);
        body.cubicTo(69, 19, 80, 29, 82, 50);
        body.cubicTo(84, 66, 86, 84, 99, 90);
        body.quadTo(56, 101, 13, 90);
        body.closeSubpath();
        // The metal gradient runs horizontally across exactly the body's width, 13 to 99, so its
        // stops shade the bell from left to right.
        QLinearGradient metal(13, 0, 99, 0);
        metal.setColorAt(0.00, QColor(0xB0, 0x71, 0x05));
        metal.setColorAt(0.28, QColor(0xF6, 0xC6, 0x43));
        metal.setColorAt(0.42, QColor(0xFF, 0xEC, 0xA6));
        metal.setColorAt(0.62, QColor(0xF4, 0xBA, 0x2E));
        metal.setColorAt(1.00, QColor(0x9E, 0x63, 0x03));
        p.setBrush(metal);
        // The body is stroked with the outline pen still set from the hanger.
        p.drawPath(body);

        // A band around the waist of the bell.
        QPainterPath waist;
        waist.moveTo(27.5, 70);
        // This is an open curve; with no brush it is only stroked.
        waist.quadTo(56, 78, 84.5, 70);
        p.setPen(QPen(QColor(0x9C, 0x62, 0x03, 150), 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawPath(waist);

        // Rim.
        QLinearGradient rim(11, 0, 101, 0);
        rim.setColorAt(0.0, QColor(0xA4, 0x68, 0x04));
        rim.setColorAt(0.4, QColor(0xFF, 0xDD, 0x6E));
        rim.setColorAt(1.0, QColor(0x96, 0x5D, 0x03));
        // The outline pen is set again because the waist's pen replaced it.
        p.setPen(outline);
        p.setBrush(rim);
        // A corner radius of 4.5, half the rim's 9-pixel height, rounds its ends fully.
        p.drawRoundedRect(QRectF(10, 86, 92, 9), 4.5, 4.5);

        // Highlight on the left of the dome.
        QPainterPath shine;
        shine.moveTo(41, 30);
        shine.cubicTo(35, 40, 34, 60, 33, 80);
        shine.cubicTo(37, 64, 39, 46, 45, 32);
        shine.closeSubpath();
        // The highlight has no outline, only a translucent white fill.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 150));
        p.drawPath(shine);
    });
}

namespace {

// Both close images share this drawing; highlighted only changes the box's fill and border and the
// cross's opacity.
QPixmap closeImage(qreal devicePixelRatio, bool highlighted)
{
    return paint(kSmallImageSize, devicePixelRatio, [highlighted](QPainter& p) {
        // The 13-pixel box has half-pixel edges and leaves a 1.5-pixel margin inside the 16×16
        // image, so its 1-pixel border is crisp.
        const QRectF box(1.5, 1.5, 13, 13);
        if (highlighted) {
            QLinearGradient red(0, 1, 0, 15);
            red.setColorAt(0.0, QColor(0xF0, 0x6A, 0x5E));
            red.setColorAt(1.0, QColor(0xC7, 0x30, 0x24));
            p.setPen(QPen(QColor(255, 255, 255, 170), 1));
            p.setBrush(red);
        } else {
            p.setPen(QPen(QColor(255, 255, 255, 90), 1));
            p.setBrush(QColor(255, 255, 255, 28));
        }
        p.drawRoundedRect(box, 3, 3);
        p.setPen(QPen(QColor(255, 255, 255, highlighted ? 255 : 225), 1.7, Qt::SolidLine, Qt::RoundCap));
        // Both strokes of the cross span 5.2 to 10.8, centred at 8 like the box.
        p.drawLine(QPointF(5.2, 5.2), QPointF(10.8, 10.8));
        p.drawLine(QPointF(10.8, 5.2), QPointF(5.2, 10.8));
    });
}

} // namespace

QPixmap closeResting(qreal devicePixelRatio)
{
    return closeImage(devicePixelRatio, false);
}

QPixmap closeHighlighted(qreal devicePixelRatio)
{
    return closeImage(devicePixelRatio, true);
}

QPixmap errorIcon(qreal devicePixelRatio)
{
    return paint(kSmallImageSize, devicePixelRatio, [](QPainter& p) {
        QRadialGradient red(QPointF(6, 5), 10);
        red.setColorAt(0.0, QColor(0xF5, 0x7A, 0x6C));
        red.setColorAt(1.0, QColor(0xC0, 0x26, 0x1A));
        p.setPen(QPen(QColor(0x8C, 0x1A, 0x10), 1));
        p.setBrush(red);
        // The circle fills the 16×16 image with a 1-pixel margin. The gradient's centre at (6, 5)
        // sits up and to the left, which gives the lighter spot there.
        p.drawEllipse(QRectF(1, 1, 14, 14));
        p.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap));
        // The stroke and the dot below it both sit on x = 8, the icon's centre line.
        p.drawLine(QPointF(8, 4.6), QPointF(8, 9.0));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(8, 11.9), 1.2, 1.2);
    });
}

} // namespace dorlisk::artwork
