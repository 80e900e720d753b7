#pragma once

#include <QIcon>

class QPalette;

// The style's icons draw dark lines meant for a light background. Under a dark palette those
// lines take the palette's text colour, so an icon like the black cross of "Ende" stays visible.
QIcon readableIcon(const QIcon &icon, const QPalette &palette);
