# tools/qv-twain/check.cmake - one page by the three transfers, read back with ImageMagick
# cmake -DTOOL=<qv-twain> [-DEMULATOR=<runner>] -DCOMPARE=<compare> -DIDENTIFY=<identify>
#       -DWORK=<folder> -P check.cmake
# Each BMP must be pixel-identical to the stand-in scanner's page over the same area; a
# quarter turn of a 1 x 0.5 inch area must arrive 0.5 x 1 (75 x 150 pixels).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(run name)
  execute_process(COMMAND ${EMULATOR} ${TOOL} scan ${ARGN} ${WORK}/${name}.bmp
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: qv-twain failed (${rc}): ${out}${err}")
  endif()
  message(STATUS "${name}: ${out}")
endfunction()

function(same name expected)
  execute_process(COMMAND ${COMPARE} -metric AE ${WORK}/${name}.bmp ${expected} null:
                  RESULT_VARIABLE rc ERROR_VARIABLE differ)
  if(NOT rc EQUAL 0)
    message(SEND_ERROR "${name}: ${differ} pixels differ from ${expected}")
  endif()
endfunction()

function(size name expected)
  execute_process(COMMAND ${IDENTIFY} -format "%wx%h" ${WORK}/${name}.bmp OUTPUT_VARIABLE got)
  if(NOT got STREQUAL expected)
    message(SEND_ERROR "${name}: ${got}, expected ${expected}")
  endif()
endfunction()

foreach(mech native file memory)
  run(colour-${mech} --mech ${mech} --dpi 150 --frame 1,1,3,2.5 --expected ${WORK}/colour.ppm)
  same(colour-${mech} ${WORK}/colour.ppm)
  run(grey-${mech} --mech ${mech} --dpi 200 --grey --frame 0.5,0.5,2.5,2 --expected ${WORK}/grey.pgm)
  same(grey-${mech} ${WORK}/grey.pgm)
  run(turned-${mech} --mech ${mech} --dpi 150 --orientation 1 --frame 0,0,1,0.5)
  size(turned-${mech} 75x150)
endforeach()
