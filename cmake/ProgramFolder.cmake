# `cmake --install` lays out the program folder. The operator's data lives there too, so only the
# program's own files are ever replaced.

# Qt's file named qt_zh_CN.qm merely lists other catalogues; the buttons' texts are in qtbase's.
execute_process(COMMAND ${PKG_CONFIG_EXECUTABLE} --variable=prefix Qt5Core
                OUTPUT_VARIABLE qt_prefix OUTPUT_STRIP_TRAILING_WHITESPACE)
find_file(VELMO_QT_TRANSLATION qtbase_zh_CN.qm REQUIRED
          HINTS ${qt_prefix}/share/qt5/translations ${qt_prefix}/translations)

install(TARGETS velmo DESTINATION .)
install(FILES resources/velmo.ico DESTINATION 组件)
install(FILES ${VELMO_QT_TRANSLATION} DESTINATION 组件 RENAME qt_zh_CN.qm)

# The operator fills in the templates and replaces the classification file.
foreach(sample 清单模板-完整.xls 清单模板-简易.xls spfwssflbm.xml)
    install(CODE "
        if(NOT EXISTS \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${sample}\")
            file(INSTALL \"${PROJECT_SOURCE_DIR}/samples/${sample}\"
                 DESTINATION \"\${CMAKE_INSTALL_PREFIX}\")
        endif()")
endforeach()
