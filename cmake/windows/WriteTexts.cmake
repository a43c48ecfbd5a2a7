# Writes the licence texts the Windows installer shows and installs, with
# Windows' line ends: OUT/LICENSE.txt (the GPL, from GPL) and
# OUT/Third-party licences.txt (the files in PARTS, one after another, each
# under its title: PARTS holds TITLE=PATH pairs).
#
#   cmake -DOUT=folder -DGPL=LICENSE "-DPARTS=title=path;..." -P WriteTexts.cmake

function(windows_lines text out)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

file(READ "${GPL}" gpl)
windows_lines("${gpl}" gpl)
file(WRITE "${OUT}/LICENSE.txt" "${gpl}")

set(all "Corvane Reverse for Windows contains the following software, each under its own licence.\n")
foreach(part IN LISTS PARTS)
    string(FIND "${part}" "=" equals)
    string(SUBSTRING "${part}" 0 ${equals} title)
    math(EXPR equals "${equals} + 1")
    string(SUBSTRING "${part}" ${equals} -1 path)
    file(READ "${path}" text)
    string(APPEND all "\n==============================================================================\n${title}\n\n${text}")
endforeach()
windows_lines("${all}" all)
file(WRITE "${OUT}/Third-party licences.txt" "${all}")
