# What a Windows executable of the project carries beyond its code, and the zip it ships in.
#
#   ornix_windows_program(TARGET DESCRIPTION text)
#     the program's icon (made from packaging/ornix-config.svg with rsvg-convert and icotool)
#     and a version resource with the project's version and the description;
#   ornix_windows_zip(TARGET README file)
#     a target TARGET_zip, built by default, that makes TARGET-VERSION-windows-x86_64.zip in
#     the build folder: TARGET.exe stripped, README.txt (from the file, @PROJECT_VERSION@
#     filled in) and LICENSE.txt, both with CR LF line ends.

set(ORNIX_LICENSE_TEXT /usr/share/common-licenses/GPL-3 CACHE FILEPATH
  "The text of the licence (GNU GPL version 3) to ship as LICENSE.txt")

function(ornix_windows_icon)
  set(ornix_icon ${CMAKE_BINARY_DIR}/packaging/ornix-config.ico PARENT_SCOPE)
  if(TARGET ornix_windows_icon)
    return()
  endif()
  find_program(ORNIX_RSVG_CONVERT rsvg-convert REQUIRED)
  find_program(ORNIX_ICOTOOL icotool REQUIRED)
  set(svg ${ornix_root}/packaging/ornix-config.svg)
  set(folder ${CMAKE_BINARY_DIR}/packaging)
  # The sizes Explorer picks from; 256 is kept as PNG, as icons that large are.
  set(images)
  set(render)
  foreach(size 16 24 32 48 64 256)
    list(APPEND images ${folder}/icon-${size}.png)
    list(APPEND render COMMAND ${ORNIX_RSVG_CONVERT} -w ${size} -h ${size} -o
      ${folder}/icon-${size}.png ${svg})
  endforeach()
  list(POP_BACK images large)
  add_custom_command(OUTPUT ${folder}/ornix-config.ico
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    ${render}
    COMMAND ${ORNIX_ICOTOOL} -c -o ${folder}/ornix-config.ico ${images} -r ${large}
    DEPENDS ${svg}
    COMMENT "Making the Windows icon from ornix-config.svg")
  add_custom_target(ornix_windows_icon DEPENDS ${folder}/ornix-config.ico)
endfunction()

function(ornix_windows_program target)
  cmake_parse_arguments(PARSE_ARGV 1 program "" "DESCRIPTION" "")
  ornix_windows_icon()
  set(ornix_name ${target})
  set(ornix_description ${program_DESCRIPTION})
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${ornix_icon})
  add_dependencies(${target} ornix_windows_icon)
endfunction()

function(ornix_windows_zip target)
  cmake_parse_arguments(PARSE_ARGV 1 zip "" "README" "")
  set(stage ${CMAKE_CURRENT_BINARY_DIR}/${target}-zip)
  configure_file(${zip_README} ${stage}/README.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(${ORNIX_LICENSE_TEXT} ${stage}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  set(zip ${CMAKE_BINARY_DIR}/${target}-${PROJECT_VERSION}-windows-x86_64.zip)
  add_custom_command(OUTPUT ${zip}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${stage}/
    # Shipped without its debugging information, which bin/ keeps.
    COMMAND ${CMAKE_STRIP} ${stage}/$<TARGET_FILE_NAME:${target}>
    COMMAND ${CMAKE_COMMAND} -E rm -f ${zip}
    COMMAND ${CMAKE_COMMAND} -E chdir ${stage} ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip
      $<TARGET_FILE_NAME:${target}> README.txt LICENSE.txt
    DEPENDS ${target} ${stage}/README.txt ${stage}/LICENSE.txt
    COMMENT "Packing ${target}-${PROJECT_VERSION}-windows-x86_64.zip")
  add_custom_target(${target}_zip ALL DEPENDS ${zip})
endfunction()
