XIncludeFile "Http.pbi"

Debug HttpGet("localhost")
