// oee
