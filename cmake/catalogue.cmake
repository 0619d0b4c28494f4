# The one rule that makes the catalogue file mrvn.mdb from its text source.
# The native tree runs the builder it has just built; a Windows tree runs the
# native tree's (MORVANE_HOST_BIN_DIR). Defines the target
# `catalogue_database` and the file's path MORVANE_CATALOGUE_MDB.
function(morvane_catalogue_database builder)
  set(source ${PROJECT_SOURCE_DIR}/resources/catalogue/fonts.tsv)
  set(database ${CMAKE_BINARY_DIR}/catalogue/mrvn.mdb)
  add_custom_command(OUTPUT ${database}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/catalogue
    COMMAND ${builder} ${source} ${database}
    DEPENDS ${builder} ${source}
    COMMENT "Building the catalogue database"
    VERBATIM)
  add_custom_target(catalogue_database ALL DEPENDS ${database})
  set(MORVANE_CATALOGUE_MDB ${database} CACHE INTERNAL "The catalogue database built from resources/catalogue")
endfunction()
