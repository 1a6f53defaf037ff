/*
 * Builds the palette from a table that gives each colour role one colour for the active and
 * inactive groups and another for the disabled group. The function walks the table once and writes
 * three entries for each row, so a role without a row would keep what the default-constructed
 * QPalette holds.
 */
#include "ui/platform/light_palette.h"

namespace {

struct RoleColours {
    QPalette::ColorRole role;
    QRgb active; // also the inactive group's; opaque unless the alpha byte says otherwise
    QRgb disabled;
};

// clang-format off
const RoleColours kColours[] = {
    {QPalette::WindowText,      0x000000, 0xbebebe},
    {QPalette::Button,          0xefefef, 0xefefef},
    {QPalette::Light,           0xffffff, 0xffffff},
    {QPalette::Midlight,        0xcacaca, 0xcacaca},
    {QPalette::Dark,            0x9f9f9f, 0xbebebe},
    {QPalette::Mid,             0xb8b8b8, 0xb8b8b8},
    {QPalette::Text,            0x000000, 0xbebebe},
    {QPalette::BrightText,      0xffffff, 0xffffff},
    {QPalette::ButtonText,      0x000000, 0xbebebe},
    {QPalette::Base,            0xffffff, 0xefefef},
    {QPalette::Window,          0xefefef, 0xefefef},
    {QPalette::Shadow,          0x767676, 0xb1b1b1},
    {QPalette::Highlight,       0x308cc6, 0x919191},
    {QPalette::HighlightedText, 0xffffff, 0xffffff},
    {QPalette::Link,            0x0000ff, 0x0000ff},
    {QPalette::LinkVisited,     0xff00ff, 0xff00ff},
    {QPalette::AlternateBase,   0xf7f7f7, 0xf7f7f7},
    {QPalette::ToolTipBase,     0xffffdc, 0xffffdc},
    {QPalette::ToolTipText,     0x000000, 0x000000},
    {QPalette::PlaceholderText, 0x80000000, 0x80000000},
};
// clang-format on

} // namespace

QPalette fixedLightPalette() {
    QPalette palette;
    for (const RoleColours& c : kColours) {
        const auto colour = [](QRgb rgb) {
            // Values written with six hex digits have alpha 0 and are made opaque here: 0x308cc6
            // becomes 0xff308cc6, while 0x80000000 keeps its alpha of 128. A fully transparent
            // colour therefore cannot be given in the table.
            return QColor::fromRgba(qAlpha(rgb) == 0 ? rgb | 0xff000000u : rgb);
        };
        palette.setColor(QPalette::Active, c.role, colour(c.active));
        palette.setColor(QPalette::Inactive, c.role, colour(c.active));
        palette.setColor(QPalette::Disabled, c.role, colour(c.disabled));
    }
    return palette;
}
