# Catalogue queries: the main window's connection and record set on the
# portable query layer (jet/query). Included from catalogue/CMakeLists.txt.
add_library(morvane_catalogue_queries STATIC ${CMAKE_CURRENT_LIST_DIR}/catalogue_queries.cpp)
target_include_directories(morvane_catalogue_queries PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(morvane_catalogue_queries PUBLIC jet_query morvane_app)
