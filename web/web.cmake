# The game built for the browser by Emscripten: the web platform (src/console/web/) under the
# game, and the page around it, all in site/ of the build folder. Included by CMakeLists.txt
# when it is configured with emcmake; make.sh web does that.
set(KS3_SITE ${CMAKE_BINARY_DIR}/site)
set(KS3_WEB ${CMAKE_SOURCE_DIR}/web)
# The emulator the page draws in and its canvas renderer, from npm (make.sh web installs them in
# web/node_modules).
set(KS3_XTERM ${KS3_WEB}/node_modules/@xterm/xterm)

# clang's -Wconversion also warns of every signed index into a std::array, which g++'s does not;
# the game is built warning-free by g++.
target_compile_options(ks3core PRIVATE -Wno-sign-conversion -Wno-unused-const-variable
                       -Wno-unused-lambda-capture)

add_executable(kestrion3 ${CMAKE_SOURCE_DIR}/src/shell/main.cpp
                         ${CMAKE_SOURCE_DIR}/src/console/web/web_platform.cpp)
# The benchmark's build (bench/web_figures.mjs) also tells the page where the tick counter is.
option(KS3_WEB_TICK_PROBE "Build the site with the tick counter's address for the benchmark" OFF)
if(KS3_WEB_TICK_PROBE)
    target_sources(kestrion3 PRIVATE ${CMAKE_SOURCE_DIR}/bench/web_tick_probe.cpp)
    target_link_options(kestrion3 PRIVATE -sEXPORTED_FUNCTIONS=_main,_Ks3TicksPlayedAddress)
endif()
target_link_libraries(kestrion3 PRIVATE ks3core)
target_compile_options(kestrion3 PRIVATE -Wno-sign-conversion)
set_target_properties(kestrion3 PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${KS3_SITE})
# Asyncify lets the game's waits and key loops sleep in the browser; the files live in
# IndexedDB (IDBFS), mounted where the game looks for them.
target_link_options(kestrion3 PRIVATE
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1
    -sEXIT_RUNTIME=0 -lidbfs.js --pre-js ${KS3_WEB}/ks3_bridge.js)
set_property(TARGET kestrion3 APPEND PROPERTY LINK_DEPENDS ${KS3_WEB}/ks3_bridge.js)
# Emscripten's optimizer needs the JavaScript parser Debian keeps in /usr/share/nodejs.
set_property(TARGET kestrion3 PROPERTY RULE_LAUNCH_LINK
             "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")

# The page and the emulator's files beside the game.
set(KS3_PAGE_FILES ${KS3_WEB}/index.html ${KS3_WEB}/page.js ${KS3_WEB}/page.css
                   ${KS3_XTERM}/lib/xterm.js ${KS3_XTERM}/css/xterm.css
                   ${KS3_WEB}/node_modules/@xterm/addon-canvas/lib/addon-canvas.js)
add_custom_target(site ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KS3_SITE}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${KS3_PAGE_FILES} ${KS3_SITE}/
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${KS3_XTERM}/LICENSE ${KS3_SITE}/xterm-LICENSE.txt
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${KS3_WEB}/node_modules/@xterm/addon-canvas/LICENSE
            ${KS3_SITE}/addon-canvas-LICENSE.txt
    DEPENDS ${KS3_PAGE_FILES} kestrion3
    COMMENT "The page in ${KS3_SITE}")
