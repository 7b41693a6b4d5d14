# Writes OUTPUT, a C++ source defining tarquel::studio::pageFiles over the files of the page:
# index.html at "/", studio.css and each of the page's modules (*.js) by their names. The
# page's "{{MODULES}}" becomes its import map's entries, which give every module the token
# (a module's imports name the others plainly). Run with -DWEB=<folder>.
file(GLOB modules RELATIVE ${WEB} ${WEB}/*.js)
list(SORT modules)
set(specs "index.html|/|text/html\; charset=utf-8" "studio.css|/studio.css|text/css\; charset=utf-8")
foreach(module ${modules})
  list(APPEND specs "${module}|/${module}|text/javascript\; charset=utf-8")
endforeach()
set(imports "")
foreach(module ${modules})
  if(imports)
    string(APPEND imports ",\n  ")
  endif()
  string(APPEND imports "\"./${module}\": \"./${module}?token={{TOKEN}}\"")
endforeach()
set(entries "")
set(data "")
set(n 0)
foreach(spec ${specs})
  string(REPLACE "|" ";" parts "${spec}")
  list(GET parts 0 name)
  list(GET parts 1 path)
  list(GET parts 2 type)
  file(READ ${WEB}/${name} text)
  if(name STREQUAL "index.html")
    string(REPLACE "{{MODULES}}" "${imports}" text "${text}")
  endif()
  string(HEX "${text}" hex)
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
  "std::span<const PageFile> pageFiles() { return kFiles; }\n"
  "}  // namespace tarquel::studio\n")
