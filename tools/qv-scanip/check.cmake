# tools/qv-scanip/check.cmake - qv-scanip on the sample device's scanned pages against netpbm
# cmake -DTOOL=<qv-scanip> [-DEMULATOR=<runner>] -DPAGES=<folder> -DWORK=<folder> -P check.cmake
# The tool lays each page out top down, so a quarter turn of 90 without the mirror is the
# operator's 270: pamflip -ccw.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(failures 0)

# check(<name> <tool arguments> PEER <netpbm pipeline, steps split by "|">)
function(check name)
  cmake_parse_arguments(C "" "" "ARGS;PEER" ${ARGN})
  set(ours ${WORK}/${name}.ours.pnm)
  set(theirs ${WORK}/${name}.netpbm.pnm)
  execute_process(COMMAND ${EMULATOR} ${TOOL} ${C_ARGS} ${ours}
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(SEND_ERROR "${name}: qv-scanip failed (${rc}): ${err}")
    return()
  endif()
  set(commands)
  set(step)
  foreach(word IN LISTS C_PEER)
    if(word STREQUAL "|")
      list(APPEND commands COMMAND ${step})
      set(step)
    else()
      list(APPEND step ${word})
    endif()
  endforeach()
  list(APPEND commands COMMAND ${step})
  execute_process(${commands} OUTPUT_FILE ${theirs} RESULT_VARIABLE rc ERROR_QUIET)
  if(NOT rc EQUAL 0)
    message(SEND_ERROR "${name}: netpbm failed (${rc})")
    return()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${ours} ${theirs} RESULT_VARIABLE differ)
  if(differ)
    message(SEND_ERROR "${name}: ${ours} differs from ${theirs}")
  else()
    message(STATUS "${name}: equal")
  endif()
endfunction()

set(pgm ${PAGES}/page300.pgm)
set(png ${PAGES}/page300.png)
set(jpg ${PAGES}/page300.jpg)

# A 1-bit page: set bits are white in the library and black in the PBM.
check(threshold ARGS process ${pgm} --depth 1
      PEER pamthreshold -simple -threshold=0.50392 ${pgm} | pamtopnm)
check(gray_mirror ARGS process ${pgm} --depth 8 --mirror PEER pamflip -tb ${pgm})
# The chain reduces colour only for a 1-bit result: at depth 8 a colour page stays colour.
check(png_depth8_keeps_colour ARGS process ${png} --depth 8 PEER pngtopam ${png})
check(png_turn90 ARGS process ${png} --depth 24 --rotate 90 PEER pngtopam ${png} | pamflip -ccw)
check(png_turn180 ARGS process ${png} --depth 24 --rotate 180 PEER pngtopam ${png} | pamflip -r180)
check(jpeg_turn270_mirror ARGS process ${jpg} --depth 24 --rotate 270 --mirror
      PEER jpegtopnm ${jpg} | pamflip -ccw | pamflip -tb)
check(pnm_turn90_mirror ARGS process ${pgm} --depth 8 --rotate 90 --mirror
      PEER pamflip -cw ${pgm} | pamflip -tb)
check(png_clip ARGS clip ${png} --region 40,30,200,120
      PEER pngtopam ${png} | pamcut -left=40 -top=30 -width=200 -height=120)
check(jpeg_clip_edge ARGS clip ${jpg} --region 300,200,100,100
      PEER jpegtopnm ${jpg} | pamcut -left=300 -top=200 -width=54 -height=36)

# "mash" streams written by hand beside their raw pixels in stream order.
check(decode_gray ARGS decode ${PAGES}/decode8.mash PEER rawtopgm 5 2 ${PAGES}/decode8.raw)
check(decode_colour ARGS decode ${PAGES}/decode24.mash
      PEER rawtoppm 3 2 ${PAGES}/decode24.raw)
