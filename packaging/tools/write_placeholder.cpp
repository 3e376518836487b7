// Writes the placeholder picture "no name.jpg" at build time, so that an
// installed copy, whose files are never written at run time, has it.
// Usage: write_placeholder OUTPUT
#include <QGuiApplication>
#include <exception>
#include <iostream>

#include "app/placeholder_picture.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: write_placeholder OUTPUT\n";
    return 2;
  }
  // Text drawing needs the application's fonts, though no window opens.
  QGuiApplication application(argc, argv);
  try {
    vorn::WritePlaceholderPicture(argv[1]);
  } catch (const std::exception& error) {
    std::cerr << "write_placeholder: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
