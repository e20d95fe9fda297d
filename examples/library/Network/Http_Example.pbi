XIncludeFile "Http.pbi"

Debug HttpGet("example.org")
