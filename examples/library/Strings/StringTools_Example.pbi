XIncludeFile "StringTools.pbi"

Debug Repeat$("ab", 3)      ; ababab
Debug StartsWith("Quillbox", "Quill")
Debug PadLeft("42", 5, "0") ; 00042
