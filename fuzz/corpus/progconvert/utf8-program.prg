	PRINT 中
