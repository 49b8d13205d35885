// Resource and control ids of the Tintora module, shared by the resource
// script, the editor and the tests. Only #define lines: the resource
// compilers read this file too.

#ifndef TINTORA_IDS_H
#define TINTORA_IDS_H

// Dialog templates and images.
#define IDD_TINTORA_PARAMS 102
#define IDD_TINTORA_ABOUT 103
#define IDB_ABOUT_WHEEL 107
#define IDB_ABOUT_NAME 109

// Source colour and texture.
#define IDC_SOURCE_SWATCH 1066
#define IDC_SOURCE_MAP 1003

// Basic settings: spinners with their edits.
#define IDC_BASIC_HUE_EDIT 1025
#define IDC_BASIC_HUE_SPIN 1026
#define IDC_BASIC_SAT_EDIT 1027
#define IDC_BASIC_SAT_SPIN 1028
#define IDC_BRIGHTNESS_EDIT 1029
#define IDC_BRIGHTNESS_SPIN 1030
#define IDC_CONTRAST_EDIT 1054
#define IDC_CONTRAST_SPIN 1064

// Flags, channel sources and the reset button.
#define IDC_INVERT 1031
#define IDC_MONO 1032
#define IDC_COLORIZE 1055
#define IDC_RESET 1065
#define IDC_R_SOURCE 1033
#define IDC_G_SOURCE 1034
#define IDC_B_SOURCE 1035

// Advanced settings: offset and gain spinners, edits and slot buttons.
#define IDC_HUE_OFFSET_EDIT 1056
#define IDC_HUE_OFFSET_SPIN 1057
#define IDC_SAT_OFFSET_EDIT 1058
#define IDC_SAT_OFFSET_SPIN 1059
#define IDC_SAT_OFFSET_MAP 1062
#define IDC_VAL_OFFSET_EDIT 1060
#define IDC_VAL_OFFSET_SPIN 1061
#define IDC_VAL_OFFSET_MAP 1063
#define IDC_HUE_GAIN_MAP 1016
#define IDC_HUE_GAIN_EDIT 1017
#define IDC_HUE_GAIN_SPIN 1018
#define IDC_SAT_GAIN_EDIT 1019
#define IDC_SAT_GAIN_SPIN 1020
#define IDC_VAL_GAIN_EDIT 1021
#define IDC_VAL_GAIN_SPIN 1022
#define IDC_SAT_GAIN_MAP 1023
#define IDC_VAL_GAIN_MAP 1024
#define IDC_R_OFFSET_EDIT 1036
#define IDC_R_OFFSET_SPIN 1037
#define IDC_R_GAIN_MAP 1038
#define IDC_R_GAIN_EDIT 1039
#define IDC_R_GAIN_SPIN 1040
#define IDC_R_OFFSET_MAP 1041
#define IDC_G_OFFSET_EDIT 1042
#define IDC_G_OFFSET_SPIN 1043
#define IDC_G_GAIN_MAP 1044
#define IDC_G_GAIN_EDIT 1045
#define IDC_G_GAIN_SPIN 1046
#define IDC_G_OFFSET_MAP 1047
#define IDC_B_OFFSET_EDIT 1048
#define IDC_B_OFFSET_SPIN 1049
#define IDC_B_GAIN_MAP 1050
#define IDC_B_GAIN_EDIT 1051
#define IDC_B_GAIN_SPIN 1052
#define IDC_B_OFFSET_MAP 1053

#endif
