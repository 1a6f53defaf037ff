#include "ui/graph/surface_readout.h"

#include "ui/graph/qt_drawing_surface.h"
#include "ui/platform/qt_text.h"
#include "window/graph/graph_description.h"
#include "window/graph/pointer_readout.h"
#include "window/twips.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace {

// The readout's place: the empty area under the parameter frame, which ends at 4455 twips, as
// wide as the frame and down to the bottom of graph mode's client area (6770 twips).
constexpr int kLeftTwips = 120;
constexpr int kTopTwips = 4560;
constexpr int kWidthTwips = 3135;
constexpr int kHeightTwips = 2160;

// The key's modifiers, less those that say only where the key lies (the keypad) or which
// layout group is on: the arrows of the keypad walk as the others do.
Qt::KeyboardModifiers plainModifiers(const QKeyEvent& key) {
    return key.modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
}

// The letter on the key of P in the Russian layout, З, as Qt names a key.
constexpr int kCyrillicZe = 0x0417;

// Shift+F10 and the menu key open the surface's context menu.
bool opensMenu(const QKeyEvent& key) {
    const Qt::KeyboardModifiers mods = plainModifiers(key);
    return (key.key() == Qt::Key_F10 && mods == Qt::ShiftModifier) ||
           (key.key() == Qt::Key_Menu && mods == Qt::NoModifier);
}

// The step of the keys' walk that the key asks for: → and ←, PgDn and PgUp, Home and End,
// without modifiers; nothing for any other key.
std::optional<WalkKey> walkKeyOf(const QKeyEvent& key) {
    if (plainModifiers(key) != Qt::NoModifier)
        return std::nullopt;
    switch (key.key()) {
    case Qt::Key_Right:
        return WalkKey::Next;
    case Qt::Key_Left:
        return WalkKey::Previous;
    case Qt::Key_PageDown:
        return WalkKey::PageDown;
    case Qt::Key_PageUp:
        return WalkKey::PageUp;
    case Qt::Key_Home:
        return WalkKey::First;
    case Qt::Key_End:
        return WalkKey::Last;
    default:
        return std::nullopt;
    }
}

// QToolTip::hideText() only starts the tooltip's own delay before it goes; the readout's
// tooltip, a window that is a child of the surface, is hidden at once.
void hideToolTipNow(QWidget& surface) {
    QToolTip::hideText();
    for (QWidget* tip : surface.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (tip->windowType() == Qt::ToolTip)
            tip->hide();
}

} // namespace

// One line of the readout: a label that wraps its text and hides while it is empty.
class SurfaceReadout::Line : public toolkit::TextLine {
public:
    Line(QWidget& panel, const char* name) : m_label(new QLabel(&panel)) {
        m_label->setObjectName(QString::fromLatin1(name));
        m_label->setWordWrap(true);
        m_label->setTextFormat(Qt::PlainText);
        m_label->setTextInteractionFlags(Qt::NoTextInteraction);
        m_label->hide();
        panel.layout()->addWidget(m_label);
    }
    void setText(std::string_view utf8) override {
        m_label->setText(fromUtf8(utf8));
        m_label->setVisible(!utf8.empty());
    }

private:
    QLabel* m_label;
};

// The surface's accessible name: a screen reader speaks its change. A name told again, as
// by a key pressed again at an end of the graph, is announced as a change all the same.
class SurfaceReadout::SurfaceName : public toolkit::TextLine {
public:
    explicit SurfaceName(QWidget& surface) : m_surface(surface) {}
    void setText(std::string_view utf8) override {
        const QString name = fromUtf8(utf8);
        if (m_surface.accessibleName() != name) {
            m_surface.setAccessibleName(name);
            return;
        }
        QAccessibleEvent told(&m_surface, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&told);
    }

private:
    QWidget& m_surface;
};

SurfaceReadout::SurfaceReadout(QtDrawingSurface& surface, std::string decimalSeparator)
    : QObject(&surface), m_surface(surface), m_decimalSeparator(std::move(decimalSeparator)),
      m_panel(new QWidget(surface.parentWidget())) {
    m_surface.setAccessibleDescription(fromUtf8(noGraphDescription()));
    // the pointer's value follows the pointer while its tooltip shows
    m_surface.setMouseTracking(true);
    m_surface.installEventFilter(this);

    m_panel->setObjectName(QStringLiteral("GraphReadout"));
    m_panel->setGeometry(twipsToPixels(kLeftTwips), twipsToPixels(kTopTwips),
                         twipsToPixels(kWidthTwips), twipsToPixels(kHeightTwips));
    auto* layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(twipsToPixels(60));
    m_horizontal = std::make_unique<Line>(*m_panel, "readoutHorizontal");
    m_vertical = std::make_unique<Line>(*m_panel, "readoutVertical");
    m_smallest = std::make_unique<Line>(*m_panel, "readoutSmallest");
    m_point = std::make_unique<Line>(*m_panel, "readoutPoint");
    layout->addStretch(1);
    m_name = std::make_unique<SurfaceName>(m_surface);
    m_readout = std::make_unique<GraphReadout>(
        ReadoutLines{*m_horizontal, *m_vertical, *m_smallest, *m_point, *m_name},
        m_decimalSeparator);
    m_panel->setVisible(!m_surface.isHidden());
}

SurfaceReadout::~SurfaceReadout() = default;

void SurfaceReadout::graphStarted() {
    m_graph.reset();
    m_readout->graphStarted();
    m_surface.setAccessibleDescription(fromUtf8(noGraphDescription()));
    // the old point must not stand over the cleared surface while the new graph is drawn
    hideToolTipNow(m_surface);
    placeMarker();
}

void SurfaceReadout::note(const std::string& text) {
    m_readout->note(text);
}

void SurfaceReadout::graphFinished(const GraphResult& graph) {
    m_graph = graph;
    m_readout->graphFinished(graph);
    m_surface.setAccessibleDescription(fromUtf8(graphDescription(graph, m_decimalSeparator)));
    QToolTip::hideText();
    if (m_surface.hasFocus())
        m_readout->focused();
    placeMarker();
}

int SurfaceReadout::columnAt(QPoint position) const {
    const double ratio =
        m_graph && m_graph->geometry.pixelRatio > 0 ? m_graph->geometry.pixelRatio : 1.0;
    // the device column under the centre of the logical pixel
    return static_cast<int>(std::floor((position.x() + 0.5) * ratio));
}

std::optional<std::string> SurfaceReadout::readoutAt(QPoint position) const {
    if (!m_graph)
        return std::nullopt;
    return pointerReadout(*m_graph, columnAt(position), m_decimalSeparator);
}

// The marker shows while the pointer is over the surface or the surface has the focus.
void SurfaceReadout::placeMarker() {
    std::optional<QPoint> at;
    if (m_pointerInside || m_surface.hasFocus())
        if (const auto pixel = m_readout->pointPixel())
            at = QPoint(int(pixel->x), int(pixel->y));
    m_surface.setMarker(at);
}

void SurfaceReadout::openMenuAtMarker() {
    QPoint at = m_surface.rect().center();
    if (const auto pixel = m_surface.marker()) {
        const double ratio = m_surface.devicePixelRatioF();
        at = QPoint(int(pixel->x() / ratio), int(pixel->y() / ratio));
    }
    m_placingMenu = true;
    QContextMenuEvent placed(QContextMenuEvent::Keyboard, at, m_surface.mapToGlobal(at));
    QApplication::sendEvent(&m_surface, &placed);
    m_placingMenu = false;
}

void SurfaceReadout::toolTipAsked(const QHelpEvent& help) {
    if (const auto text = readoutAt(help.pos()))
        QToolTip::showText(help.globalPos(), fromUtf8(*text), &m_surface);
    else
        QToolTip::hideText();
}

void SurfaceReadout::pointerMoved(const QMouseEvent& move) {
    m_pointerInside = true;
    m_readout->pointerAt(columnAt(move.position().toPoint()));
    placeMarker();
    // a shown readout follows the pointer; a new one waits for the tooltip delay
    if (!QToolTip::isVisible())
        return;
    if (const auto text = readoutAt(move.position().toPoint()))
        QToolTip::showText(move.globalPosition().toPoint(), fromUtf8(*text), &m_surface);
}

bool SurfaceReadout::keyPressed(const QKeyEvent& key) {
    if (opensMenu(key)) {
        openMenuAtMarker();
        return true;
    }
    if (const auto walk = walkKeyOf(key)) {
        QToolTip::hideText();
        if (m_readout->walk(*walk) && onStep)
            onStep(*m_readout->point());
        placeMarker();
        return true;
    }
    if (plainModifiers(key) == Qt::NoModifier) {
        // P, or the key of P under a Russian layout
        if ((key.key() == Qt::Key_P || key.key() == kCyrillicZe) && onListen) {
            onListen();
            return true;
        }
        if (key.key() == Qt::Key_Escape && onSilence && onSilence())
            return true;
    }
    return false;
}

bool SurfaceReadout::contextMenuAsked(const QContextMenuEvent& menu) {
    // a keyboard's menu that the platform asks for at the pointer opens at the marker
    if (menu.reason() != QContextMenuEvent::Keyboard || m_placingMenu)
        return false;
    openMenuAtMarker();
    return true;
}

// The surface's events: each kind to its handler, the rest to the surface as they came.
bool SurfaceReadout::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &m_surface)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ToolTip:
        toolTipAsked(*static_cast<QHelpEvent*>(event));
        return true;
    case QEvent::MouseMove:
        pointerMoved(*static_cast<QMouseEvent*>(event));
        break;
    case QEvent::Enter:
        m_pointerInside = true;
        break;
    case QEvent::Leave:
        m_pointerInside = false;
        placeMarker();
        break;
    case QEvent::FocusIn:
        m_readout->focused();
        placeMarker();
        break;
    case QEvent::FocusOut:
        placeMarker();
        break;
    case QEvent::ShowToParent:
        m_panel->show();
        break;
    case QEvent::HideToParent:
        m_panel->hide();
        break;
    case QEvent::KeyPress:
        if (keyPressed(*static_cast<QKeyEvent*>(event)))
            return true;
        break;
    case QEvent::ContextMenu:
        if (contextMenuAsked(*static_cast<QContextMenuEvent*>(event)))
            return true;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
