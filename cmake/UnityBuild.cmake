# Unity builds (ORVEL_UNITY_BUILD, on in CI): each library and test program is
# compiled up to 32 sources per unit, its moc output included, so the Qt,
# GoogleTest and sanitizer work of the headers is done once per unit instead of
# once per file. Loading the precompiled header and parsing the rest costs
# about 8 s a unit on a loaded machine: 25 sources in one unit compile in a
# third of the time they take in units of 8. Developers keep one object per
# file, which rebuilds less after an edit.
#
# A source whose file-local names (helpers in an anonymous namespace, static
# functions, fixtures, using-directives) clash with a neighbour's in the same
# unit, or that includes Xlib (whose macros None, Bool and Status break the Qt
# headers of the sources after it), is compiled apart: add it to
# ORVEL_COMPILED_APART below. A unity build that fails with "redefinition of",
# "conflicting declaration" or "is ambiguous" names the file to add. Check a
# unity build locally as .ci/README.md shows.

# Paths from the source root. Found with all the sources of each target in one
# unit, so the list holds however CMake batches them as files come and go.
set(ORVEL_COMPILED_APART
    Annotations/tests/canvas/ModelsManagerTests.cpp
    Annotations/tests/canvas/ModelsPipelinesTests.cpp
    Annotations/tests/canvas/MouseInteractionTests.cpp
    Annotations/tests/canvas/ResizeTests.cpp
    Annotations/tests/canvas/TextResizeTests.cpp
    Annotations/tests/model/AnnotationModelTests.cpp
    Annotations/tests/render/RendererTests.cpp
    OrvelShared/cloud/UploadTask.cpp
    OrvelShared/foundation/account/AccountKeyVault.cpp
    OrvelShared/foundation/tests/files/AtomicFileTests.cpp
    OrvelShared/foundation/tests/services/LogTests.cpp
    OrvelShared/foundation/tests/services/ProfileRefreshTests.cpp
    Platform/hotkeys/KeySymbols.cpp
    Platform/instance/LocalSocketInstance.cpp
    Platform/recording/pulse/PulseSoundInput.cpp
    Platform/tests/ResidentCodeTests.cpp
    Platform/windows/X11DesktopLayer.cpp
    Platform/windows/X11WindowInputShape.cpp
    Platform/windows/X11WindowList.cpp
    app/annotationtools/AnnotationMenu.cpp
    app/annotationtools/tests/SocialImageEditorViewModelTests.cpp
    app/annotationtools/tests/SocialImageEditorWindowTests.cpp
    app/capture/WindowPickerManager.cpp
    app/capture/tests/AnnotationRoadTests.cpp
    app/capture/tests/KeptWindowsTests.cpp
    app/capture/tests/SceneAnalyticsTests.cpp
    app/capture/tests/SceneDeviceControlsTests.cpp
    app/capture/tests/SceneDisplayTests.cpp
    app/capture/tests/SceneFinishedRecordingTests.cpp
    app/capture/tests/SceneRecordingTests.cpp
    app/capture/tests/SceneStackingTests.cpp
    app/capture/tests/ScreenshotActionsTests.cpp
    app/capture/tests/SelectionGeometryTests.cpp
    app/capture/tests/SelectionPresetsTests.cpp
    app/capture/tests/SelectionViewTests.cpp
    app/capture/tests/WebcamOverlayTests.cpp
    app/controls/tests/CustomTabViewTests.cpp
    app/controls/tests/PageViewControllerTests.cpp
    app/controls/tests/SingleCheckboxViewTests.cpp
    app/core/hotkeys/ShortcutKey.cpp
    app/core/tests/SettingsTests.cpp
    app/editor/output/ImageCanvasRenderer.cpp
    app/gif/GIFSettingsView.cpp
    app/library/LibraryFolderWriter.cpp
    app/library/ocr/RecognizedText.cpp
    app/library/tests/FreeFileNameTests.cpp
    app/onboarding/PermissionsViewController.cpp
    app/onboarding/tests/TutorialTests.cpp
    app/recording/WebcamScene.cpp
    app/settings/SettingsScreencastsViewController.cpp
    app/settings/SettingsShortcutsViewController.cpp
    app/settings/SettingsTextViewController.cpp
    app/sharing/tests/ShareStatesTests.cpp
)

# orvel_unity_build(TARGET): compiles TARGET as a unity build when
# ORVEL_UNITY_BUILD is on.
function(orvel_unity_build name)
    if(ORVEL_UNITY_BUILD)
        set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 32)
        set_property(GLOBAL APPEND PROPERTY ORVEL_UNITY_TARGETS ${name})
        orvel_compile_moc_output_in_unity_unit(${name})
    endif()
endfunction()

# orvel_compile_moc_output_in_unity_unit(TARGET): the moc output of TARGET,
# compiled on its own, parses the Qt headers once more for every target; it
# joins the target's last unity unit instead, which has parsed them already.
function(orvel_compile_moc_output_in_unity_unit name)
    set(moc_output "${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp")
    set(includer "${CMAKE_CURRENT_BINARY_DIR}/${name}_moc_output.cpp")
    file(CONFIGURE OUTPUT "${includer}" CONTENT "#include \"${moc_output}\"\n")
    set_source_files_properties("${moc_output}" PROPERTIES HEADER_FILE_ONLY ON)
    set_source_files_properties("${includer}" PROPERTIES SKIP_AUTOGEN ON)
    target_sources(${name} PRIVATE "${includer}")
endfunction()

# orvel_keep_apart_from_unity_units(): compiles the sources of
# ORVEL_COMPILED_APART on their own. Called once every target has its sources.
function(orvel_keep_apart_from_unity_units)
    get_property(targets GLOBAL PROPERTY ORVEL_UNITY_TARGETS)
    if(NOT targets OR NOT ORVEL_COMPILED_APART)
        return()
    endif()
    set(sources ${ORVEL_COMPILED_APART})
    list(TRANSFORM sources PREPEND "${PROJECT_SOURCE_DIR}/")
    set_source_files_properties(${sources} TARGET_DIRECTORY ${targets}
        PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
