# tools/qv-prefs/psfavorites.cmake - a named setting saved and loaded on the sheet, then printed
# cmake -DPREFS=<qv-prefs> -DPRINT=<qv-print> -DDUMP=<pclxl_dump> [-DEMULATOR=<runner>]
#       -DDOCUMENT=<qvdoc> -DWORK=<folder> -P psfavorites.cmake
# Every run works on one host root (QV_HOST_ROOT). The first installs the sample; its
# description then gets the bench tab with the buttons of the save and load settings
# dialogs as the last tab of the printing preferences (the compiled description is removed
# so that the next run reads it again). On that document sheet the user turns long-edge
# two-sided printing on (Basics tab), saves the settings under "Both sides" through the
# save settings dialog, turns two-sided printing off again, and loads "Both sides" through
# the load settings dialog; the driver's store of named settings keeps them in between.
# The DEVMODE the sheet gives says long-edge duplex (dmDuplex DMDUP_VERTICAL 2 at offset
# 94) and prints, in a process of its own, a job of two pages whose PJL header asks for
# two-sided printing on the long edge and whose job information says duplex. The same
# steps without the load give a one-sided DEVMODE (DMDUP_SIMPLEX 1) and job.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(root ${WORK}/root)
set(env ${CMAKE_COMMAND} -E env QV_HOST_ROOT=${root})

function(run what)
  execute_process(COMMAND ${env} ${EMULATOR} ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} (${rc}): ${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

file(WRITE ${WORK}/install.txt "cancel\n")
run("qv-prefs, installing" ${PREFS} ${WORK}/install.txt)
set(driver ${root}/c/Windows/System32/spool/drivers/x64/3)
file(READ ${driver}/tq7140.vnf text)
set(last "    *Tab: TAB_T010_SpecialPages\n")
string(FIND "${text}" "${last}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the installed description has no special-pages tab to follow")
endif()
string(REPLACE "${last}" "${last}    *Tab: TAB_T914_PSFavoriteBench\n" text "${text}")
file(WRITE ${driver}/tq7140.vnf "${text}")
file(GLOB compiled ${driver}/*.vnfc)
if(compiled)
  file(REMOVE ${compiled})
endif()

# Tabs: 0 Basics (1462 two-sided printing), 8 the buttons of the save (7170) and load
# (7171) settings dialogs; the first entry of the load list is the one name stored.
set(save "tab 0\nchoose 1462 1\ntab 8\ndialog\ntype 7151 Both sides\nclick 1\nend\nclick 7170\n")
set(reset "tab 0\nchoose 1462 0\n")
set(load "tab 8\ndialog\nchoose 7161 0\nclick 1\nend\nclick 7171\n")
file(WRITE ${WORK}/loaded.txt "${save}${reset}${load}ok\n")
file(WRITE ${WORK}/reset.txt "${save}${reset}ok\n")

foreach(case "loaded;0200;DUPLEX=ON;DUPLEX" "reset;0100;DUPLEX=OFF;SIMPLEX")
  list(GET case 0 name)
  list(GET case 1 dmDuplex)
  list(GET case 2 duplex)
  list(GET case 3 type)
  run("qv-prefs, ${name}" ${PREFS} --installed --origin application
      --out ${WORK}/${name}.devmode ${WORK}/${name}.txt)
  if(NOT out MATCHES "^sheet: ok\npictures: 0\ndevmode: [1-9][0-9]+\n$")
    message(FATAL_ERROR "qv-prefs, ${name}: ${out}")
  endif()
  file(READ ${WORK}/${name}.devmode got OFFSET 94 LIMIT 2 HEX)
  if(NOT got STREQUAL dmDuplex)
    message(FATAL_ERROR "${name}: dmDuplex ${got}, not ${dmDuplex}")
  endif()
  run("qv-print, ${name}" ${PRINT} --installed --devmode ${WORK}/${name}.devmode
      --out ${WORK}/${name}.job ${DOCUMENT})
  if(NOT out MATCHES "pages: 2\n")
    message(FATAL_ERROR "qv-print, ${name}: ${out}")
  endif()
  # The header's two lines come first, DUPLEX before BINDING.
  file(STRINGS ${WORK}/${name}.job pjl REGEX "^@PJL SET (DUPLEX|BINDING)=")
  list(SUBLIST pjl 0 2 header)
  file(STRINGS ${WORK}/${name}.job info REGEX "^@PJL COMMENT QVJOBINFO DUPLEXTYPE=")
  if(NOT header STREQUAL "@PJL SET ${duplex};@PJL SET BINDING=LONGEDGE" OR
     NOT info STREQUAL "@PJL COMMENT QVJOBINFO DUPLEXTYPE=${type}")
    message(FATAL_ERROR "${name}: the job says ${header}; ${info}")
  endif()
  run("pclxl_dump, ${name}" ${DUMP} ${WORK}/${name}.job)
  string(REGEX MATCHALL "[0-9a-f]+ EndPage\n" ends "${out}")
  list(LENGTH ends pages)
  if(NOT out MATCHES "^PJL:\n" OR NOT pages EQUAL 2)
    message(FATAL_ERROR "${name}: the job holds ${pages} pages: ${out}")
  endif()
endforeach()
