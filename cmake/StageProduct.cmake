# cmake -DSTAGE=folder -DDATA=data-folder -DEDITOR=kweftora [-DSTRIP=strip]
#       -P StageProduct.cmake
# Fills STAGE afresh with the tree the product installer unpacks: the editor
# program beside its data folders, which it finds in its current directory.
# The help pages go into "Help", the folder the editor's Help command names.
foreach(var STAGE DATA EDITOR)
  if(NOT ${var})
    message(FATAL_ERROR "StageProduct.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
file(COPY ${EDITOR} DESTINATION ${STAGE})
get_filename_component(program ${EDITOR} NAME)
if(STRIP)
  execute_process(COMMAND ${STRIP} ${STAGE}/${program} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${STRIP} ${STAGE}/${program} failed")
  endif()
endif()
file(COPY ${DATA}/themes ${DATA}/extras ${DATA}/sites DESTINATION ${STAGE})
file(COPY ${DATA}/help/ DESTINATION ${STAGE}/Help)
