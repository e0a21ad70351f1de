# tools/qv-wia/properties.cmake - the scanner's property pages against their goldens
# cmake -DTOOL=<qv-wia> -DDIFF=<picture_diff> [-DEMULATOR=<runner>] -DGOLDENS=<folder>
#       -DWORK=<folder> -P properties.cmake
# The tool writes the pictures into WORK/fresh; each is held against the golden of its
# name, and a mismatch leaves the new picture and its difference picture in WORK/changed.
# After a reviewed change: build/dev/tools/qv-wia properties --samples tests/fixtures/pictures
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${EMULATOR} ${TOOL} properties --samples ${WORK}/fresh
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "qv-wia properties --samples failed (${rc}): ${err}")
endif()
string(REGEX MATCHALL "[^\n]+\\.png" files "${out}")
file(GLOB goldens ${GOLDENS}/scanuiext_*.png)
list(LENGTH files made)
list(LENGTH goldens kept)
if(made EQUAL 0 OR NOT made EQUAL kept)
  message(FATAL_ERROR "${made} pictures made, ${kept} goldens: ${out}")
endif()
execute_process(COMMAND ${EMULATOR} ${DIFF} ${GOLDENS} ${WORK}/changed ${files}
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${err}")
endif()
