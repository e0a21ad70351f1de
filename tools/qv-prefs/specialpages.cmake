# tools/qv-prefs/specialpages.cmake - special pages chosen on the sheet, printed by the next run
# cmake -DPREFS=<qv-prefs> -DPRINT=<qv-print> -DDUMP=<pclxl_dump> [-DEMULATOR=<runner>]
#       -DDOCUMENT=<qvdoc> -DWORK=<folder> -P specialpages.cmake
# Every run works on one host root (QV_HOST_ROOT), as programs on one machine do. The first
# installs the sample; its description then gets the ticket switch "pfsst_BPIF_SpecialPages"
# on (a device that takes its special pages from the job ticket; the compiled description is
# removed so that the next run reads it again). Printed before any special page is chosen,
# the job has no ticket. Then, from an application's document properties and from the
# printing defaults, the preferences tool adds a front cover and inserts after pages 2 and 3
# on the special-pages tab, and the print tool, a process of its own, prints the two-page
# document with the DEVMODE that came back. The list lives outside the DEVMODE: in the
# hand-over file that the DEVMODE names, or in the printer data that the spooler keeps in
# the root. Each job begins with the ticket, one cover-front and one insert-sheet with the
# two inserts, before the PJL header, and the document's two pages print as they are (the
# device adds the sheets). Without the kept printer data the defaults' job has no ticket.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/installed_road.cmake)

# ticket(<job file> <variable>): the job's text before its PJL header when it begins with
# a ticket, else empty.
function(ticket file var)
  file(READ ${file} job)
  string(FIND "${job}" "</bpif>" ticketEnd)
  string(FIND "${job}" "@PJL" pjl)
  set(${var} "" PARENT_SCOPE)
  if(job MATCHES "^<\\?xml" AND NOT ticketEnd EQUAL -1 AND pjl GREATER ticketEnd)
    string(SUBSTRING "${job}" 0 ${ticketEnd} text)
    set(${var} "${text}" PARENT_SCOPE)
  endif()
endfunction()

file(WRITE ${WORK}/install.txt "cancel\n")
run("qv-prefs, installing" ${PREFS} ${WORK}/install.txt)
set(driver ${root}/c/Windows/System32/spool/drivers/x64/3)
file(READ ${driver}/tq7140_jobheader.vnfi text)
set(off "*Feature: pfsst_BPIF_SpecialPages\n{\n    *DataType: \"CHAR(4)\"\n    *OEMDataType: \"TEMPORARY\"\n    *DefaultOption: OFF\n")
string(REPLACE "DefaultOption: OFF\n" "DefaultOption: ON\n" on "${off}")
string(FIND "${text}" "${off}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the installed description has no ticket switch to turn on")
endif()
string(REPLACE "${off}" "${on}" text "${text}")
file(WRITE ${driver}/tq7140_jobheader.vnfi "${text}")
file(GLOB compiled ${driver}/*.vnfc)
if(compiled)
  file(REMOVE ${compiled})
endif()

run("qv-print, no special pages" ${PRINT} --installed --out ${WORK}/plain.job ${DOCUMENT})
ticket(${WORK}/plain.job plain)
if(NOT plain STREQUAL "")
  message(FATAL_ERROR "a job without special pages has a ticket: ${plain}")
endif()

file(WRITE ${WORK}/specialpages.txt
  "tab 7\ndialog\nclick 1\nend\nclick 1493\ndialog\ntype 4453 2,3\nclick 1\nend\nclick 1494\nok\n")
set(want "<insert-after-page-number syntax=\"integer\">2</insert-after-page-number>;<insert-after-page-number syntax=\"integer\">3</insert-after-page-number>")
foreach(origin application defaults)
  run("qv-prefs --origin ${origin}" ${PREFS} --installed --origin ${origin}
      --out ${WORK}/${origin}.devmode ${WORK}/specialpages.txt)
  if(NOT out MATCHES "^sheet: ok\n")
    message(FATAL_ERROR "qv-prefs --origin ${origin}: ${out}")
  endif()
  run("qv-print, ${origin}" ${PRINT} --installed --devmode ${WORK}/${origin}.devmode
      --out ${WORK}/${origin}.job ${DOCUMENT})
  if(NOT out MATCHES "pages: 2\n")
    message(FATAL_ERROR "qv-print, ${origin}: ${out}")
  endif()
  ticket(${WORK}/${origin}.job text)
  string(REGEX MATCHALL "<cover-front syntax=\"collection\">" fronts "${text}")
  string(REGEX MATCHALL "<insert-sheet syntax=\"1setOf\">" sheets "${text}")
  string(REGEX MATCHALL
         "<insert-after-page-number syntax=\"integer\">[0-9]+</insert-after-page-number>"
         afters "${text}")
  list(LENGTH fronts frontCount)
  list(LENGTH sheets sheetCount)
  if(NOT frontCount EQUAL 1 OR NOT sheetCount EQUAL 1 OR NOT afters STREQUAL want OR
     text MATCHES "cover-back|page-overrides")
    message(FATAL_ERROR "${origin}: the job's ticket does not list the special pages: ${text}")
  endif()
  run("pclxl_dump" ${DUMP} ${WORK}/${origin}.job)
  string(REGEX MATCHALL "[0-9a-f]+ EndPage\n" ends "${out}")
  list(LENGTH ends pages)
  if(NOT pages EQUAL 2)
    message(FATAL_ERROR "${origin}: the job holds ${pages} pages, not the document's 2: ${out}")
  endif()
endforeach()

set(store ${root}/c/Windows/System32/spool/printerdata.qvreg)
file(RENAME ${store} ${WORK}/printerdata.qvreg)
run("qv-print, defaults without the printer data" ${PRINT} --installed
    --devmode ${WORK}/defaults.devmode --out ${WORK}/lost.job ${DOCUMENT})
ticket(${WORK}/lost.job lost)
if(NOT lost STREQUAL "")
  message(FATAL_ERROR "the defaults' job has a ticket without the printer data: ${lost}")
endif()
