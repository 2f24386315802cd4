#pragma once
// Pictures made by the shell: the SNAPSHOT and DIFFPICTURE commands, and `--picture`.
#include <string>

#include "rx/KxString.h"

class KxDbDatabase;

// The extents of model space of `db` drawn into `path` (.png, .svg or .pdf). False with one message.
bool kxcadWriteModelPicture(KxDbDatabase* db, const std::string& path, KxString& error);

// A picture's answer: a file name, optionally followed by its width and height in pixels
// ("plan.png 640 480"). False with one message for a size that is not a pair of whole numbers.
struct KxCadPictureAnswer {
    std::string file;
    int width = 0, height = 0;  // 0: not given
};
bool kxcadParsePictureAnswer(const KxString& answer, KxCadPictureAnswer& out, KxString& error);
