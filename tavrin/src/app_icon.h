// The program's icon: PNG files rendered from tavrin.svg at build time, so
// that showing it needs no SVG plugin (the .svg itself goes to the desktop).
#pragma once

#include <QIcon>

QIcon TavrinIcon();
