# Writes OUTPUT, a C++ source defining tarquel::cli::demoDrawing() as the bytes of INPUT.
file(READ ${INPUT} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE ${OUTPUT}
  "// Generated from examples/showcase.svg by apps/tarquel/demo/embed_drawing.cmake.\n"
  "#include \"apps/tarquel/demo/demo_drawing.h\"\n\n"
  "namespace tarquel::cli {\n"
  "namespace {\n"
  "const unsigned char kDrawing[] = {${bytes}};\n"
  "}  // namespace\n\n"
  "std::string_view demoDrawing() {\n"
  "  return {reinterpret_cast<const char*>(kDrawing), sizeof kDrawing};\n"
  "}\n"
  "}  // namespace tarquel::cli\n")
