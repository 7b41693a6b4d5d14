# Writes OUTPUT, a C++ source defining tarquel::studio::findPageFile over the files of the
# page: index.html at "/", studio.css and studio.js by their names. Run with -DWEB=<folder>.
set(entries "")
set(data "")
set(n 0)
foreach(spec "index.html|/|text/html\; charset=utf-8" "studio.css|/studio.css|text/css\; charset=utf-8"
             "studio.js|/studio.js|text/javascript\; charset=utf-8")
  string(REPLACE "|" ";" parts "${spec}")
  list(GET parts 0 name)
  list(GET parts 1 path)
  list(GET parts 2 type)
  file(READ ${WEB}/${name} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND data "const unsigned char kFile${n}[] = {${bytes}};\n")
  string(APPEND entries "    {\"${path}\", \"${type}\", {reinterpret_cast<const char*>(kFile${n}), sizeof kFile${n}}},\n")
  math(EXPR n "${n} + 1")
endforeach()
file(WRITE ${OUTPUT}
  "// Generated from apps/studio/web by apps/studio/embed_page.cmake.\n"
  "#include \"apps/studio/page_files.h\"\n\n"
  "namespace tarquel::studio {\n"
  "namespace {\n"
  "${data}"
  "const PageFile kFiles[] = {\n${entries}};\n"
  "}  // namespace\n\n"
  "const PageFile* findPageFile(std::string_view path) {\n"
  "  for (const PageFile& file : kFiles) {\n"
  "    if (file.path == path) return &file;\n"
  "  }\n"
  "  return nullptr;\n"
  "}\n"
  "}  // namespace tarquel::studio\n")
