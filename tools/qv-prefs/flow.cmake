# tools/qv-prefs/flow.cmake - the test plug-in's sheet played, then the job printed with it
# cmake -DPREFS=<qv-prefs> -DPRINT=<qv-print> -DPLUGIN=<test UI plug-in> -DDUMP=<pclxl_dump>
#       [-DEMULATOR=<runner>] -DDOCUMENT=<qvdoc> -DWORK=<folder> -P flow.cmake
# Three copies and long-edge two-sided printing are set on the tree page; transparencies
# then conflict, and the box, answered Cancel, is listed. The DEVMODE written holds
# dmCopies 3 (offset 86) and dmDuplex DMDUP_VERTICAL 2 (offset 94), collation on
# (dmCollate 1 at offset 100), and prints the two-page sample on the application road (a
# printer DC made with it, the same UI plug-in hearing its document events), a job the
# PCL XL reader takes: the driver collates the three copies itself, so the two pages go
# out three times, on both sides of a sheet each time, and the job information says
# long-edge duplex.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/flow.txt
  "tab 1\nitem choose 1 3\nitem choose 2 1\nanswer cancel\nitem choose 3 1\nok\n")
execute_process(COMMAND ${EMULATOR} ${PREFS} --plugin ${PLUGIN} --out ${WORK}/flow.devmode
                        ${WORK}/flow.txt
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(box "box: Conflicting Settings: Transparencies print on one side only. Turn two-sided printing off\\?: cancel\n")
if(NOT rc EQUAL 0 OR NOT out MATCHES "sheet: ok\npictures: 0\ndevmode: 380\n${box}$")
  message(FATAL_ERROR "qv-prefs (${rc}): ${out}${err}")
endif()
foreach(field "86;0300;dmCopies" "94;0200;dmDuplex" "100;0100;dmCollate")
  list(GET field 0 offset)
  list(GET field 1 want)
  list(GET field 2 name)
  file(READ ${WORK}/flow.devmode got OFFSET ${offset} LIMIT 2 HEX)
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "${name}: ${got}, not ${want}")
  endif()
endforeach()

# Answered OK, the box turns two-sided printing off and transparencies stay.
file(WRITE ${WORK}/ok.txt
  "tab 1\nitem choose 2 2\nanswer ok\nitem choose 3 1\nitem check 1\nok\n")
execute_process(COMMAND ${EMULATOR} ${PREFS} --plugin ${PLUGIN} --out ${WORK}/ok.devmode
                        ${WORK}/ok.txt
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES ": ok\n$")
  message(FATAL_ERROR "qv-prefs (${rc}): ${out}${err}")
endif()
foreach(field "94;0100;dmDuplex" "100;0000;dmCollate")
  list(GET field 0 offset)
  list(GET field 1 want)
  list(GET field 2 name)
  file(READ ${WORK}/ok.devmode got OFFSET ${offset} LIMIT 2 HEX)
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "answered OK, ${name}: ${got}, not ${want}")
  endif()
endforeach()

execute_process(COMMAND ${EMULATOR} ${PRINT} --ui-plugin ${PLUGIN} --devmode ${WORK}/flow.devmode
                        --out ${WORK}/flow.job ${DOCUMENT}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "pages: 2\n")
  message(FATAL_ERROR "qv-print --devmode (${rc}): ${out}${err}")
endif()
execute_process(COMMAND ${EMULATOR} ${DUMP} ${WORK}/flow.job
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX MATCHALL "[0-9a-f]+ EndPage\n" ends "${out}")
list(LENGTH ends pages)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^PJL:\n" OR NOT pages EQUAL 6)
  message(FATAL_ERROR "the job (${rc}, ${pages} pages): ${out}${err}")
endif()
file(STRINGS ${WORK}/flow.job info REGEX "^@PJL COMMENT QVJOBINFO (JOBCOPIES|PAGECOPIES|DUPLEXTYPE)=")
foreach(line "JOBCOPIES=1" "PAGECOPIES=1" "DUPLEXTYPE=DUPLEX")
  string(FIND "${info}" "QVJOBINFO ${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the job information lacks ${line}: ${info}")
  endif()
endforeach()
