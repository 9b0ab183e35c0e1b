# Fails when a text of the program has no translation, or when the translation sources are not
# those the code gives today (a text changed or gone): what lupdate makes of the code must be the
# committed file, with nothing unfinished.
#   cmake -DLUPDATE=... -DSOURCES=<src folder> -DTS=<committed .ts> -DWORK=<scratch folder>
#         [-DOPTIONS=<lupdate options of that file>] -P ...
file(MAKE_DIRECTORY ${WORK})
get_filename_component(name ${TS} NAME)
set(updated ${WORK}/${name})
file(COPY_FILE ${TS} ${updated})
execute_process(COMMAND ${LUPDATE} ${SOURCES} -ts ${updated} ${OPTIONS} -no-obsolete -locations none
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
message("${output}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "lupdate failed (${result})")
endif()
file(READ ${updated} text)
string(REGEX MATCHALL "<source>[^<]*</source>\n[^\n]*type=\"unfinished\"" unfinished "${text}")
if(unfinished)
    list(JOIN unfinished "\n" listed)
    message(FATAL_ERROR "Texts without a translation in ${name}:\n${listed}\n"
                        "Run `cmake --build build/dev --target update_translations` and translate "
                        "them in ${TS}.")
endif()
file(READ ${TS} committed)
if(NOT committed STREQUAL text)
    message(FATAL_ERROR "${TS} is not up to date with the code: run "
                        "`cmake --build build/dev --target update_translations` and commit it.")
endif()
