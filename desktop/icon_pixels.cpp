// Writes the window's icon pictures as a C++ source of raw pixels, so that
// the designer shows its icon without decoding image files at start-up: the
// PNG renderings of the menu entry's icon, decoded here by Qt's own reader,
// each as its 32-bit ARGB pixels (0xAARRGGBB, not premultiplied, row after
// row), which a QImage of Format_ARGB32 takes as they are.
//
//   icon_pixels OUTPUT.cpp SIZE=PICTURE.png...
#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: icon_pixels OUTPUT.cpp SIZE=PICTURE.png...\n");
        return 2;
    }
    std::ostringstream source;
    source << "// Made by icon_pixels from the PNG renderings of the menu entry's icon.\n"
              "#include \"ui/WindowIcon.h\"\n\n"
              "namespace zr7 {\n\nnamespace {\n\n";
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        const size_t equals = argument.find('=');
        const int size = equals == std::string::npos ? 0 : static_cast<int>(std::strtol(argument.substr(0, equals).c_str(), nullptr, 10));
        const QString path = QString::fromLocal8Bit(argument.substr(equals == std::string::npos ? 0 : equals + 1));
        const QImage read(path);
        if (size <= 0 || read.isNull() || read.width() != size || read.height() != size) {
            std::fprintf(stderr, "icon_pixels: %s: not a picture of %d x %d pixels\n", argument.c_str(), size, size);
            return 1;
        }
        const QImage image = read.convertToFormat(QImage::Format_ARGB32);
        source << "const uint32_t kPixels" << size << "[] = {";
        for (int y = 0; y < size; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < size; ++x)
                source << ((x % 8) ? " " : "\n    ") << "0x" << std::hex << std::setw(8) << std::setfill('0') << line[x]
                       << std::dec << ",";
        }
        source << "\n};\n\n";
        sizes.push_back(size);
    }
    source << "const IconPicture kPictures[] = {\n";
    for (const int size : sizes)
        source << "    {" << size << ", kPixels" << size << "},\n";
    source << "};\n\n}  // namespace\n\n"
              "std::span<const IconPicture> WindowIconPictures()\n{\n    return kPictures;\n}\n\n"
              "}  // namespace zr7\n";

    std::ofstream out(argv[1], std::ios::binary);
    out << source.str();
    out.close();
    if (!out) {
        std::fprintf(stderr, "icon_pixels: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
