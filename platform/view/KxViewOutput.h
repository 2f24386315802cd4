#pragma once
// Picture files: a cairo surface of the chosen format written through a temporary file beside the
// target, renamed into place only when everything was written.
#include <cairo.h>

#include <functional>
#include <string>

#include "rx/KxString.h"
#include "view/KxViewRender.h"

// Makes the surface, lets `draw` paint on white paper, writes the file. False with one message.
bool kxviewWritePicture(KxViewFormat format, const std::string& path, int width, int height,
                        const std::function<void(cairo_t*)>& draw, KxString& error);
