// The program's icon: PNG files rendered from tavrin.svg at build time, so
// that showing it needs no SVG plugin (the .svg itself goes to the desktop).
#pragma once

#include <QIcon>
#include <QPixmap>

// Every size, for the application's windows.
QIcon TavrinIcon();
// The one size the About page shows (a size the build rendered).
QPixmap TavrinPicture(int size);
