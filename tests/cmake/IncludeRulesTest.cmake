# The include-rule check run against small made-up trees: each case writes one file into an
# otherwise clean tree and says whether the check must refuse it. Called with
# -DCHECK_SCRIPT=... -DWORK_DIR=... .

# folder | file | its include line | refused?
set(cases
    "platform|A.h|#include \"framework/core/TokenReader.h\"|1"
    "platform|A.cpp|#include <framework/scene3d/Scene3D.h>|1"
    "platform|A.cpp|  #  include \"game/app/GameApp.h\"|1"
    "platform|A.h|#include \"app/Options.h\"|1"
    "framework/math|V.h|#include \"platform/FileStream.h\"|1"
    "framework/math|V.cpp|#include <framework/core/ShortString.h>|1"
    "platform|A.h|#include \"framework/math/Vec3.h\"|0"
    "platform|A.cpp|#include <SDL.h>|0"
    "framework/math|V.h|#include \"framework/math/Fixed.h\"|0"
    "framework/math|V.h|#include <cstdint>|0")

set(errors "")
set(n 0)
foreach(c ${cases})
    string(REPLACE "|" ";" fields "${c}")
    list(GET fields 0 folder)
    list(GET fields 1 name)
    list(GET fields 2 line)
    list(GET fields 3 refused)
    set(tree ${WORK_DIR}/case${n})
    math(EXPR n "${n} + 1")
    file(REMOVE_RECURSE ${tree})
    file(WRITE ${tree}/platform/Clean.h "#pragma once\n#include \"platform/Other.h\"\n")
    file(WRITE ${tree}/framework/math/Clean.h "#pragma once\n#include \"framework/math/Other.h\"\n")
    file(WRITE ${tree}/${folder}/${name} "// a file\n${line}\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${CHECK_SCRIPT}
                    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE said)
    if(refused AND status EQUAL 0)
        list(APPEND errors "not refused: ${folder}/${name}: ${line}")
    elseif(NOT refused AND NOT status EQUAL 0)
        list(APPEND errors "refused: ${folder}/${name}: ${line}: ${said}")
    elseif(refused AND NOT said MATCHES "${folder}/${name} includes")
        list(APPEND errors "the refusal does not name ${folder}/${name}: ${said}")
    endif()
    file(REMOVE_RECURSE ${tree})
endforeach()

if(errors)
    list(JOIN errors "\n  " text)
    message(FATAL_ERROR "${text}")
endif()
