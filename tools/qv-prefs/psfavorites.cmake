# tools/qv-prefs/psfavorites.cmake - a named setting saved and loaded on the sheet, then printed
# cmake -DPREFS=<qv-prefs> -DPRINT=<qv-print> -DDUMP=<pclxl_dump> [-DEMULATOR=<runner>]
#       -DDOCUMENT=<qvdoc> -DWORK=<folder> -P psfavorites.cmake
# Every run works on one host root (QV_HOST_ROOT). The first installs the sample; its
# description then gets the paper/output tab and the bench tab with the buttons of the save
# and load settings dialogs as the last tabs of the printing preferences (the compiled
# description is removed so that the next run reads it again). On that document sheet the
# user turns long-edge two-sided printing on (Basics tab), saves the settings under "Both
# sides", turns two-sided printing off again and takes "Both sides" back, in three ways:
# - bench: saved through the save settings dialog and loaded through the load settings
#   dialog (the bench tab's buttons), the driver's store of named settings in between;
# - paper: saved through the paper tab's favourite save dialog ("Save...") and loaded
#   through its "Load Settings..." button and the load settings dialog;
# - chosen: saved as in "paper" and chosen again in the paper tab's favourites list.
# Each DEVMODE the sheet gives prints, in a process of its own, a job of two pages whose PJL
# header asks for two-sided printing on the long edge; the two loads also give a DEVMODE
# that says long-edge duplex (dmDuplex DMDUP_VERTICAL 2 at offset 94) and job information
# that says duplex. The same steps without taking the setting back give a one-sided DEVMODE
# (DMDUP_SIMPLEX 1) and job.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/installed_road.cmake)

file(WRITE ${WORK}/install.txt "cancel\n")
run("qv-prefs, installing" ${PREFS} ${WORK}/install.txt)
set(driver ${root}/c/Windows/System32/spool/drivers/x64/3)
file(READ ${driver}/tq7140.vnf text)
set(last "    *Tab: TAB_T010_SpecialPages\n")
string(FIND "${text}" "${last}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the installed description has no special-pages tab to follow")
endif()
string(REPLACE "${last}" "${last}    *Tab: TAB_T003_PaperOutput\n    *Tab: TAB_T914_PSFavoriteBench\n"
       text "${text}")
file(WRITE ${driver}/tq7140.vnf "${text}")
file(GLOB compiled ${driver}/*.vnfc)
if(compiled)
  file(REMOVE ${compiled})
endif()

# Tabs: 0 Basics (1462 two-sided printing); 8 paper/output (5322 "Save...", whose dialog
# names the favourite in 5301; 4607 "Load Settings..."; 5321 the favourites list, where
# the built-ins come first: "Both sides" is the fourth); 9 the buttons of the save (7170)
# and load (7171) settings dialogs. The load list is in registry order: "Both sides" first.
set(on "tab 0\nchoose 1462 1\n")
set(off "tab 0\nchoose 1462 0\n")
set(benchSave "tab 9\ndialog\ntype 7151 Both sides\nclick 1\nend\nclick 7170\n")
set(paperSave "tab 8\ndialog\ntype 5301 Both sides\nclick 1\nend\nclick 5322\n")
file(WRITE ${WORK}/bench.txt
  "${on}${benchSave}${off}tab 9\ndialog\nchoose 7161 0\nclick 1\nend\nclick 7171\nok\n")
file(WRITE ${WORK}/paper.txt
  "${on}${paperSave}${off}tab 8\ndialog\nchoose 7161 0\nclick 1\nend\nclick 4607\nok\n")
file(WRITE ${WORK}/chosen.txt "${on}${paperSave}${off}tab 8\nchoose 5321 3\nok\n")
file(WRITE ${WORK}/reset.txt "${on}${benchSave}${off}ok\n")

foreach(case "bench;0200;DUPLEX=ON;DUPLEX" "paper;0200;DUPLEX=ON;DUPLEX" "chosen;;DUPLEX=ON;"
             "reset;0100;DUPLEX=OFF;SIMPLEX")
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
  if(dmDuplex AND NOT got STREQUAL dmDuplex)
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
     (type AND NOT info STREQUAL "@PJL COMMENT QVJOBINFO DUPLEXTYPE=${type}"))
    message(FATAL_ERROR "${name}: the job says ${header}; ${info}")
  endif()
  run("pclxl_dump, ${name}" ${DUMP} ${WORK}/${name}.job)
  string(REGEX MATCHALL "[0-9a-f]+ EndPage\n" ends "${out}")
  list(LENGTH ends pages)
  if(NOT out MATCHES "^PJL:\n" OR NOT pages EQUAL 2)
    message(FATAL_ERROR "${name}: the job holds ${pages} pages: ${out}")
  endif()
endforeach()
