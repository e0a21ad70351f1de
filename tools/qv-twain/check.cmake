# tools/qv-twain/check.cmake - one page by the three transfers, read back with ImageMagick,
# and the source's dialog driven by a script
# cmake -DTOOL=<qv-twain> [-DEMULATOR=<runner>] -DCOMPARE=<compare> -DIDENTIFY=<identify>
#       -DWORK=<folder> -P check.cmake
# Each BMP must be pixel-identical to the stand-in scanner's page over the same area; a
# quarter turn of a 1 x 0.5 inch area must arrive 0.5 x 1 (75 x 150 pixels).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
# A run takes a second or two, under qemu too; one that hangs is stopped and named.
set(RUN_TIMEOUT 60)

function(run name)
  execute_process(COMMAND ${EMULATOR} ${TOOL} scan ${ARGN} ${WORK}/${name}.bmp
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${RUN_TIMEOUT})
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

# With the dialog shown, a scripted user: Preview, a picture of the dialog, Scan. The page
# is the same as without the dialog; Close asks for the source to be closed; with ModalUI
# the tool's own window is disabled while the dialog shows; a bad line fails by number.
function(ui name script)
  file(WRITE ${WORK}/${name}.txt "${script}")
  execute_process(COMMAND ${EMULATOR} ${TOOL} scan --ui ${ARGN} --script ${WORK}/${name}.txt
                          --pictures ${WORK}/${name} ${WORK}/${name}.bmp
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${RUN_TIMEOUT})
  if(NOT rc MATCHES "^-?[0-9]+$")
    message(FATAL_ERROR "${name}: qv-twain did not exit (${rc}): ${out}${err}")
  endif()
  set(${name}_rc ${rc} PARENT_SCOPE)
  set(${name}_out "${out}${err}" PARENT_SCOPE)
  message(STATUS "${name}: ${out}${err}")
endfunction()

function(says name text)
  string(FIND "${${name}_out}" "${text}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "${name}: no \"${text}\" in: ${${name}_out}")
  endif()
endfunction()

ui(shown "click 5\nshot previewed\nclick 1002\n" --dpi 150 --frame 1,1,3,2.5)
if(NOT shown_rc EQUAL 0)
  message(FATAL_ERROR "shown: qv-twain failed (${shown_rc})")
endif()
same(shown ${WORK}/colour.ppm)
if(NOT EXISTS ${WORK}/shown/previewed.png)
  message(SEND_ERROR "shown: no picture of the dialog")
endif()
says(shown "MSG_XFERREADY: state 6")
says(shown "MSG_ENDXFER: state 5")

ui(closed "page 2\nselect 1005 Inches\nshot inches\nclick 1003\n")
if(NOT EXISTS ${WORK}/closed/inches.png)
  message(SEND_ERROR "closed: no picture of the dialog in inches")
endif()
says(closed "MSG_CLOSEDSREQ")
says(closed "MSG_DISABLEDS: state 4")

ui(modal "click 1002\nclick 1003\n" --modal --callback)
string(REGEX MATCH "parent disabled.*MSG_XFERREADY.*MSG_CLOSEDSREQ.*parent enabled" order "${modal_out}")
if(NOT order)
  message(SEND_ERROR "modal: parent not disabled, then enabled: ${modal_out}")
endif()

ui(badline "click 5\nfrobnicate 12\n")
if(badline_rc EQUAL 0)
  message(SEND_ERROR "badline: a bad script line was taken")
endif()
says(badline "line 2")

# The Basic Scanning page: 8-bit grey and 200 dpi chosen on the page over the application's
# colour at 150 dpi, then Preview and Scan. The transfer is the scanner's grey page over the
# frame at 200 dpi.
ui(basic "page 0\nselect 1015 8-bit Grayscale\nselect 1021 200\nclick 5\nclick 1002\n"
   --dpi 150 --frame 0.5,0.5,2.5,2)
if(NOT basic_rc EQUAL 0)
  message(FATAL_ERROR "basic: qv-twain failed (${basic_rc})")
endif()
same(basic ${WORK}/grey.pgm)
says(basic "native transfer: 400 x 300, 8 bits")
# The Image Option and Image Quality pages from a script. "90 degrees Clockwise" chosen
# on the Image Option page turns the page: a 1 x 0.5 inch area arrives 0.5 x 1. Line art
# is chosen on the Basic Scanning page; a threshold set with the Image Quality page's
# slider gives a page whose black pixels are the scanner page's below it, so two
# thresholds give two different pages.
ui(rotated "page 2\nselect 1019 90 degrees Clockwise\nclick 1002\n" --dpi 150 --frame 0,0,1,0.5)
if(NOT rotated_rc EQUAL 0)
  message(FATAL_ERROR "rotated: qv-twain failed (${rotated_rc})")
endif()
size(rotated 75x150)
foreach(level 90 200)
  ui(threshold${level} "page 0\nselect 1015 Black (Line Art)\npage 1\nslide 1043 ${level}\nclick 1002\n" --dpi 150
     --frame 1,1,3,2.5 --threshold ${level} --expected ${WORK}/threshold${level}.pgm)
  if(NOT threshold${level}_rc EQUAL 0)
    message(FATAL_ERROR "threshold${level}: qv-twain failed (${threshold${level}_rc})")
  endif()
  says(threshold${level} "1 bits")
  same(threshold${level} ${WORK}/threshold${level}.pgm)
endforeach()
execute_process(COMMAND ${COMPARE} -metric AE ${WORK}/threshold90.bmp ${WORK}/threshold200.bmp null:
                RESULT_VARIABLE rc ERROR_VARIABLE differ)
if(rc EQUAL 0)
  message(SEND_ERROR "threshold: the two thresholds gave the same page")
endif()
