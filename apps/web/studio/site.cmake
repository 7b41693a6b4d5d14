# Writes the static studio into SITE: the studio's page (apps/studio/web) started on the
# worker's transport (apps/web/studio) instead of the server's channel, and the WebAssembly
# module (MODULE, its folder) in SITE/tarquel. Any static server serves SITE as it is. Run with
# -DPAGE=<apps/studio/web> -DSTATIC=<apps/web/studio> -DMODULE=<the module's folder> -DSITE=<folder>.
file(REMOVE_RECURSE ${SITE})
file(GLOB page_modules ${PAGE}/*.js)
list(REMOVE_ITEM page_modules ${PAGE}/studio.js ${PAGE}/channel.js)
file(GLOB static_modules ${STATIC}/*.js)
file(COPY ${page_modules} ${static_modules} ${PAGE}/studio.css DESTINATION ${SITE})
file(COPY ${MODULE}/index.js ${MODULE}/tarquel.js ${MODULE}/tarquel.wasm DESTINATION ${SITE}/tarquel)

# The page as the server studio serves it, less the server's marks: no token, no channel, no
# import map (the modules name one another as files beside one another), and a content policy
# of its own, since a static server sends none.
file(READ ${PAGE}/index.html page)
string(REGEX REPLACE "<meta name=\"tarquel-channel\"[^>]*>\n" "" page "${page}")
string(REGEX REPLACE "<script type=\"importmap\"[^<]*</script>\n" "" page "${page}")
string(REPLACE "studio.css?token={{TOKEN}}" "studio.css" page "${page}")
string(REPLACE "<script type=\"module\" src=\"studio.js?token={{TOKEN}}\"></script>"
               "<script type=\"module\" src=\"static.js\"></script>" page "${page}")
string(REPLACE "<meta charset=\"utf-8\">"
               "<meta charset=\"utf-8\">\n<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; connect-src 'self'; worker-src 'self'; object-src 'none'; base-uri 'none'; form-action 'none'\">"
               page "${page}")
if(page MATCHES "{{")
  message(FATAL_ERROR "apps/studio/web/index.html holds a mark that the static studio does not fill in")
endif()
file(WRITE ${SITE}/index.html "${page}")
