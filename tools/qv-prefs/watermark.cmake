# tools/qv-prefs/watermark.cmake - a watermark and 2-up chosen on the sheet, kept in the DEVMODE
# cmake -DPREFS=<qv-prefs> -DPRINT=<qv-print> -DDUMP=<pclxl_dump> [-DEMULATOR=<runner>]
#       -DDOCUMENT=<qvdoc> -DWORK=<folder> -P watermark.cmake
# Every run works on one host root (QV_HOST_ROOT), as programs on one machine do. From an
# application's document properties the preferences tool chooses two pages a sheet on the
# layout tab and the predefined watermark "Draft" on the watermark tab, and confirms. The
# DEVMODE that comes back carries them in its private part (after the core's part; its
# feature data 32 bytes in; a choice as its option's number, from 1): "wmName" (64 UTF-16
# units at 597), "wmType" (725, "Text" the first), "wmText" (65 units at 726), "wmColor"
# (a DWORD at 1379, grey 0x808080), "wmAngle" (1383, 45), "wmDensity" (1387, 50),
# "wmPosition" (1395, "Center" the fifth place) and "MultipleUp" (1407, "2Up" the second
# option); behind the PostScript core one byte earlier each. The print tool, a process of
# its own, prints the two-page document with the Unidrv DEVMODE.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(run root what)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env QV_HOST_ROOT=${root} ${EMULATOR} ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} (${rc}): ${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

# field(<file> <offset in the feature data> <length> <variable>): the bytes as hex.
function(field file at length var)
  file(READ ${file} word OFFSET 68 LIMIT 2 HEX)  # dmSize
  string(SUBSTRING "${word}" 2 2 high)
  string(SUBSTRING "${word}" 0 2 low)
  math(EXPR size "0x${high}${low}")
  # The core's part size: at offset 8 of the driver data under Unidrv, 114 under PostScript.
  set(coreAt 8)
  if(CORE STREQUAL "ps")
    set(coreAt 114)
  endif()
  math(EXPR where "${size} + ${coreAt}")
  file(READ ${file} word OFFSET ${where} LIMIT 2 HEX)
  string(SUBSTRING "${word}" 2 2 high)
  string(SUBSTRING "${word}" 0 2 low)
  math(EXPR part "${size} + 0x${high}${low}")
  file(READ ${file} signature OFFSET ${part} LIMIT 8 HEX)
  if(NOT signature MATCHES "^........46505651$")
    message(FATAL_ERROR "no private part at ${part}: ${signature}")
  endif()
  # Under PostScript the one-byte "InputBin" maps onto the PPD and has no place: every
  # later feature sits one byte earlier.
  if(CORE STREQUAL "ps")
    math(EXPR at "${at} - 1")
  endif()
  math(EXPR where "${part} + 32 + ${at}")
  file(READ ${file} bytes OFFSET ${where} LIMIT ${length} HEX)
  set(${var} "${bytes}" PARENT_SCOPE)
endfunction()

# "Draft" as UTF-16 with its terminator.
set(draft "440072006100660074000000")
set(want
  "597:12:${draft}:wmName" "725:1:01:wmType" "726:12:${draft}:wmText"
  "1379:4:80808000:wmColor" "1383:4:2d000000:wmAngle" "1387:4:32000000:wmDensity"
  "1395:1:05:wmPosition" "1407:1:02:MultipleUp")

file(WRITE ${WORK}/choose.txt "tab 5\nchoose 7004 1\ntab 6\nchoose 5501 1\nok\n")
foreach(CORE unidrv ps)
  set(root ${WORK}/${CORE})
  file(WRITE ${WORK}/install.txt "cancel\n")
  run(${root} "qv-prefs, installing" ${PREFS} --core ${CORE} ${WORK}/install.txt)
  run(${root} "qv-prefs, ${CORE}" ${PREFS} --installed --core ${CORE} --out ${WORK}/${CORE}.devmode
      ${WORK}/choose.txt)
  if(NOT out MATCHES "^sheet: ok\n")
    message(FATAL_ERROR "qv-prefs, ${CORE}: ${out}")
  endif()
  foreach(f IN LISTS want)
    string(REPLACE ":" ";" f "${f}")
    list(GET f 0 at)
    list(GET f 1 length)
    list(GET f 2 bytes)
    list(GET f 3 name)
    field(${WORK}/${CORE}.devmode ${at} ${length} got)
    if(NOT got STREQUAL bytes)
      message(FATAL_ERROR "${CORE}: the DEVMODE's ${name} is ${got}, not ${bytes}")
    endif()
  endforeach()
endforeach()

# The Unidrv job prints with that DEVMODE, a job the PCL XL reader takes.
run(${WORK}/unidrv "qv-print" ${PRINT} --installed --devmode ${WORK}/unidrv.devmode
    --out ${WORK}/unidrv.job ${DOCUMENT})
if(NOT out MATCHES "pages: 2\n")
  message(FATAL_ERROR "qv-print: ${out}")
endif()
run(${WORK}/unidrv "pclxl_dump" ${DUMP} ${WORK}/unidrv.job)
