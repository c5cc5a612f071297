# Run as a script during every build: the maths in framework/math is the floor and includes
# nothing of the project outside itself; platform/ may include framework/math and nothing else
# of framework/, and never game/. Called with -DSOURCE_DIR=... . Both spellings of an include
# count: the source folder is on the include path, so <framework/...> reaches the same file.

set(failures "")

function(check_folder folder allowed_regex)
    file(GLOB files ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
    foreach(file ${files})
        file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
        foreach(line ${lines})
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*" "\\1" included "${line}")
            if(included MATCHES "^(platform|framework|game|app|testing|tools)/"
               AND NOT included MATCHES "${allowed_regex}")
                file(RELATIVE_PATH rel ${SOURCE_DIR} ${file})
                list(APPEND failures "${rel} includes ${included}")
            endif()
        endforeach()
    endforeach()
    set(failures "${failures}" PARENT_SCOPE)
endfunction()

check_folder(framework/math "^framework/math/")
check_folder(platform "^(platform|framework/math)/")

if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "Include rules broken:\n  ${text}")
endif()
