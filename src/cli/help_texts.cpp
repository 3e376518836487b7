/*
 * Holds the usage texts of the tool and its subcommands as constant strings. Including commands.h
 * is required: its extern declarations give these constants external linkage, which a const object
 * at namespace scope would otherwise lack. The texts are written by hand and not built from the
 * option tables, so a changed option must be changed here too.
 */
#include "cli/commands.h"

namespace vorn::cli {

const char* const kToolHelp =
    "Usage: vorn COMMAND [options] FILE...\n"
    "\n"
    "Commands:\n"
    "  resize       resize pictures to one size with one filter\n"
    "  edit         apply one edit to a picture\n"
    "  info         print what a picture file holds, as JSON lines\n"
    "  debug-view   print the desktop program's debug events as they arrive\n"
    "\n"
    "  vorn COMMAND --help   shows the options of a command\n"
    "  vorn --version        shows the version\n";

// The filter names repeat the table in filter_names.cpp and need the same edit when a filter is
// added.
const char* const kResizeHelp =
    "Usage: vorn resize [options] FILE...\n"
    "\n"
    "  -W, --width N      target width in pixels, signed: 0 keeps the side, -1 keeps\n"
    "                     the aspect from the other side, other negatives mean their\n"
    "                     absolute value\n"
    "  -H, --height N     target height, same rules\n"
    "  -f, --filter NAME  none | triangle | hermite | bell | bspline | lanczos3 |\n"
    "                     mitchell | nearest | linear | fastlinear | bilinear |\n"
    "                     bicubic | projectbw | projectwb   (default bspline)\n"
    "  -o, --output PATH  one input: the output file; several inputs: an output\n"
    "                     folder (created). Default: the folder \"resized to WxH\"\n"
    "                     beside each source, with the source's file name\n"
    "  -j, --threads N    files processed in parallel (default: number of cores)\n"
    "  -q, --quiet        no progress display\n"
    "      --overwrite    allow an output to replace one of the input files\n"
    "\n"
    "The output format follows the output file's extension.\n";

// The operations mirror ChooseEdit. For sharpen, --factor and --passes may be left out and then
// count as 1, while blur and rotate fail without --radius and --angle.
const char* const kEditHelp =
    "Usage: vorn edit OP [op options] -o OUT FILE\n"
    "\n"
    "  OP: gray | negative | equalize | whitebalance | autogain |\n"
    "      sharpen --factor F --passes N | blur --radius R |\n"
    "      rotate --angle A | flip --horizontal | flip --vertical\n"
    "\n"
    "  -o, --output OUT   the file to write (format by its extension)\n"
    "      --overwrite    allow OUT to be the input file itself\n"
    "\n"
    "rotate turns counterclockwise by A degrees and fills the uncovered corners\n"
    "with white (alpha 0 where the picture has an alpha channel).\n";

const char* const kInfoHelp =
    "Usage: vorn info FILE...\n"
    "\n"
    "Prints one JSON object per line and file: file, format, width, height, kind,\n"
    "alpha, dpi_x, dpi_y, bits_per_sample, samples_per_pixel, aborted.\n";

// No file operand is shown because RunDebugView throws a UsageError when given one. An interrupt
// is the normal way to end it and gives exit status 0 once the viewer returns.
const char* const kDebugViewHelp =
    "Usage: vorn debug-view\n"
    "\n"
    "Listens for the desktop program's debug events and prints each one as it\n"
    "arrives, until interrupted.\n";

}  // namespace vorn::cli
