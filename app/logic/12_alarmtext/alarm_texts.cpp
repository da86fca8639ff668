// The alarm list's display texts, the alarm history selectors and the event alarm message.
#include <array>

#include "app/framework/appdata.h"
#include "appgen/sheets/AL_HISTORY.h"
#include "appgen/sheets/EVENT_ALM.h"
#include "runtime/blocks/catalogue/logic.h"

namespace {

// Display text of alarm number n at index n - 1 (1..650); 101 to 200 are free positions.
constexpr std::array<const char*, 650> kAlarmText = {
    "Internal HW Simulation Enabled",   // 1
    "Mod Comm Link #1 Failed",   // 2
    "Mod Comm Link #2 Failed",   // 3
    "Mod Comm Link #3 Failed",   // 4
    "Mod Comm Link #4 Failed",   // 5
    "Start Perm Not Closed",   // 6
    "Stuck In Critical Band",   // 7
    "Start Temperature #1 Override Active",   // 8
    "Start Temperature #2 Override Active",   // 9
    "spare_10",   // 10
    "Turbine Tripped",   // 11
    "Overspeed ALM",   // 12
    "Overspeed Test Enabled",   // 13
    "Turbine Maintenance Interval Alm",   // 14
    "spare_15",   // 15
    "HP Valve Pos Fdbk Diff ALM",   // 16
    "HP2 Valve Pos Fdbk Diff ALM",   // 17
    "LP Valve Pos Fdbk Diff ALM",   // 18
    "LP2 Valve Pos Fdbk Diff ALM",   // 19
    "HP Valve Feedback Failed",   // 20
    "HP2 Valve Feedback Failed",   // 21
    "LP Valve Feedback Failed",   // 22
    "LP2 Valve Feedback Failed",   // 23
    "spare_24",   // 24
    "Tunable Alarm",   // 25
    "TIE Breaker Opened",   // 26
    "GEN Breaker Opened",   // 27
    "Tie Open / No Auxiliary",   // 28
    "Gen Open / No Auxiliary",   // 29
    "Tie Open / No Cascade",   // 30
    "Gen Open / No Cascade",   // 31
    "Tie Open / No Remote",   // 32
    "Gen Open / No Remote",   // 33
    "Tie Open / No Inlet",   // 34
    "Gen Open / No Inlet",   // 35
    "Tie Open / No Extraction",   // 36
    "Gen Open / No Extraction",   // 37
    "Tie Open / No Exhuast",   // 38
    "Gen Open / No Exhaust",   // 39
    "Limiter in Control",   // 40
    "Pressure Compensation Curve Error",   // 41
    "Actuator Linearization Curve Error",   // 42
    "Alternate Mode Map Error",   // 43
    "Speed Below Min - No Extraction",   // 44
    "LP Lmtr->No Spd Cntl->Ratio Lmtr Dsbl",   // 45
    "LP Actuator Linear Curve Error",   // 46
    "Backup Gen Load AI Failed",   // 47
    "spare_48",   // 48
    "Comm Link to VOLK2 Failed",   // 49
    "Comm Link to Velgrant Failed",   // 50
    "Cascade Control Disabled PV Failed",   // 51
    "AUX Control Disabled PV Failed",   // 52
    "KW Load Droop Disabled PV Failed",   // 53
    "Sync Input Failed",   // 54
    "Remote Speed PV Failed",   // 55
    "Remote Casc Input Failed",   // 56
    "Remote AUX Input Failed",   // 57
    "Inlet Press Control Disabled PV Failed",   // 58
    "Inlet Steam Pressure Lvl1 ALM",   // 59
    "Inlet Steam Pressure Lvl2 ALM",   // 60
    "Exh Steam Pressure Lvl1 ALM",   // 61
    "Exh Steam Pressure Lvl2 ALM",   // 62
    "Selected PV 1 Level 1 ALM",   // 63
    "Selected PV 1 Level 2 ALM",   // 64
    "Selected PV 2 Level 1 ALM",   // 65
    "Selected PV 2 Level 2 ALM",   // 66
    "Selected PV 3 Level 1 ALM",   // 67
    "Selected PV 3 Level 2 ALM",   // 68
    "spare_69",   // 69
    "spare_70",   // 70
    "spare_71",   // 71
    "spare_72",   // 72
    "Sync/LS Input Failed",   // 73
    "Remote Droop Fault",   // 74
    "Remote KW Setpoint Failed",   // 75
    "Exhaust Press Control Disabled PV Fail",   // 76
    "Feed-forward input failed",   // 77
    "IH-A Input press AI FLT",   // 78
    "IH-B Input press AI FLT",   // 79
    "Ext/Adm Control Disabled PV Failed",   // 80
    "Remote Extr/Adm SP Disabled AI Failed",   // 81
    "Remote Manual P Disabled AI Failed",   // 82
    "Remote Exhaust SP Disabled AI Failed",   // 83
    "Remote Inlet SP Disabled AI Failed",   // 84
    "spare_85",   // 85
    "spare_86",   // 86
    "Isolated PID Control Disabled AI Fail",   // 87
    "Rem SP Isolated PID Failed",   // 88
    "Temp for Hot/Cold Starts Failed",   // 89
    "Online Map Adjust Enabled",   // 90
    "MPU1 Open Wire Detected",   // 91
    "MPU2 Open Wire Detected",   // 92
    "MPU3 Open Wire Detected",   // 93
    "spare_94",   // 94
    "spare_95",   // 95
    "spare_96",   // 96
    "spare_97",   // 97
    "spare_98",   // 98
    "spare_99",   // 99
    "spare_100",   // 100
    "",   // 101
    "",   // 102
    "",   // 103
    "",   // 104
    "",   // 105
    "",   // 106
    "",   // 107
    "",   // 108
    "",   // 109
    "",   // 110
    "",   // 111
    "",   // 112
    "",   // 113
    "",   // 114
    "",   // 115
    "",   // 116
    "",   // 117
    "",   // 118
    "",   // 119
    "",   // 120
    "",   // 121
    "",   // 122
    "",   // 123
    "",   // 124
    "",   // 125
    "",   // 126
    "",   // 127
    "",   // 128
    "",   // 129
    "",   // 130
    "",   // 131
    "",   // 132
    "",   // 133
    "",   // 134
    "",   // 135
    "",   // 136
    "",   // 137
    "",   // 138
    "",   // 139
    "",   // 140
    "",   // 141
    "",   // 142
    "",   // 143
    "",   // 144
    "",   // 145
    "",   // 146
    "",   // 147
    "",   // 148
    "",   // 149
    "",   // 150
    "",   // 151
    "",   // 152
    "",   // 153
    "",   // 154
    "",   // 155
    "",   // 156
    "",   // 157
    "",   // 158
    "",   // 159
    "",   // 160
    "",   // 161
    "",   // 162
    "",   // 163
    "",   // 164
    "",   // 165
    "",   // 166
    "",   // 167
    "",   // 168
    "",   // 169
    "",   // 170
    "",   // 171
    "",   // 172
    "",   // 173
    "",   // 174
    "",   // 175
    "",   // 176
    "",   // 177
    "",   // 178
    "",   // 179
    "",   // 180
    "",   // 181
    "",   // 182
    "",   // 183
    "",   // 184
    "",   // 185
    "",   // 186
    "",   // 187
    "",   // 188
    "",   // 189
    "",   // 190
    "",   // 191
    "",   // 192
    "",   // 193
    "",   // 194
    "",   // 195
    "",   // 196
    "",   // 197
    "",   // 198
    "",   // 199
    "",   // 200
    "Kernel A CPU Faulted",   // 201
    "Kernel B CPU Faulted",   // 202
    "Kernel C CPU Faulted",   // 203
    "Kernel A High Temp Alarm",   // 204
    "Kernel B High Temp Alarm",   // 205
    "Kernel C High Temp Alarm",   // 206
    "Power Supply #1 Fault",   // 207
    "Power Supply #2 Fault",   // 208
    "TMR CPU Voting Error",   // 209
    "Kern A Module A03 Failed",   // 210
    "Kern A Module A04 Failed",   // 211
    "Kern A Module A05 Failed",   // 212
    "Kern A Module A06 Failed",   // 213
    "Kern B Module A03 Failed",   // 214
    "Kern B Module A04 Failed",   // 215
    "Kern B Module A05 Failed",   // 216
    "Kern B Module A06 Failed",   // 217
    "Kern C Module A03 Failed",   // 218
    "Kern C Module A04 Failed",   // 219
    "Kern C Module A05 Failed",   // 220
    "Kern C Module A06 Failed",   // 221
    "Vantrix IO Summary Alarm",   // 222
    "Spare",   // 223
    "Redundant DI ESTOP Alarm",   // 224
    "AI #01 Chan Fail Kern A Mod A03",   // 225
    "AI #01 Chan Fail Kern B Mod A03",   // 226
    "AI #01 Chan Fail Kern C Mod A03",   // 227
    "AI #01 Chan Diff between Kernels",   // 228
    "AI #01 Input Signal Failure",   // 229
    "AI #02 Chan Fail Kern A Mod A03",   // 230
    "AI #02 Chan Fail Kern B Mod A03",   // 231
    "AI #02 Chan Fail Kern C Mod A03",   // 232
    "AI #02 Chan Diff between Kernels",   // 233
    "AI #02 Input Signal Failure",   // 234
    "AI #03 Chan Fail Kern A Mod A03",   // 235
    "AI #03 Chan Fail Kern B Mod A03",   // 236
    "AI #03 Chan Fail Kern C Mod A03",   // 237
    "AI #03 Chan Diff between Kernels",   // 238
    "AI #03 Input Signal Failure",   // 239
    "AI #04 Chan Fail Kern A Mod A03",   // 240
    "AI #04 Chan Fail Kern B Mod A03",   // 241
    "AI #04 Chan Fail Kern C Mod A03",   // 242
    "AI #04 Chan Diff between Kernels",   // 243
    "AI #04 Input Signal Failure",   // 244
    "AI #05 Chan Fail Kern A Mod A03",   // 245
    "AI #05 Chan Fail Kern B Mod A03",   // 246
    "AI #05 Chan Fail Kern C Mod A03",   // 247
    "AI #05 Chan Diff between Kernels",   // 248
    "AI #05 Input Signal Failure",   // 249
    "AI #06 Chan Fail Kern A Mod A03",   // 250
    "AI #06 Chan Fail Kern B Mod A03",   // 251
    "AI #06 Chan Fail Kern C Mod A03",   // 252
    "AI #06 Chan Diff between Kernels",   // 253
    "AI #06 Input Signal Failure",   // 254
    "AI #07 Chan Fail Kern A Mod A03",   // 255
    "AI #07 Chan Fail Kern B Mod A03",   // 256
    "AI #07 Chan Fail Kern C Mod A03",   // 257
    "AI #07 Chan Diff between Kernels",   // 258
    "AI #07 Input Signal Failure",   // 259
    "AI #08 Chan Fail Kern A Mod A03",   // 260
    "AI #08 Chan Fail Kern B Mod A03",   // 261
    "AI #08 Chan Fail Kern C Mod A03",   // 262
    "AI #08 Chan Diff between Kernels",   // 263
    "AI #08 Input Signal Failure",   // 264
    "AI #09 Chan Fail Kern A Mod A03",   // 265
    "AI #09 Chan Fail Kern B Mod A03",   // 266
    "AI #09 Chan Fail Kern C Mod A03",   // 267
    "AI #09 Chan Diff between Kernels",   // 268
    "AI #09 Input Signal Failure",   // 269
    "AI #10 Chan Fail Kern A Mod A03",   // 270
    "AI #10 Chan Fail Kern B Mod A03",   // 271
    "AI #10 Chan Fail Kern C Mod A03",   // 272
    "AI #10 Chan Diff between Kernels",   // 273
    "AI #10 Input Signal Failure",   // 274
    "AI #11 Chan Fail Kern A Mod A03",   // 275
    "AI #11 Chan Fail Kern B Mod A03",   // 276
    "AI #11 Chan Fail Kern C Mod A03",   // 277
    "AI #11 Chan Diff between Kernels",   // 278
    "AI #11 Input Signal Failure",   // 279
    "AI #12 Chan Fail Kern A Mod A03",   // 280
    "AI #12 Chan Fail Kern B Mod A03",   // 281
    "AI #12 Chan Fail Kern C Mod A03",   // 282
    "AI #12 Chan Diff between Kernels",   // 283
    "AI #12 Input Signal Failure",   // 284
    "AI #13 Chan Fail Kern A Mod A05",   // 285
    "AI #13 Chan Fail Kern B Mod A05",   // 286
    "AI #13 Chan Fail Kern C Mod A05",   // 287
    "AI #13 Chan Diff between Kernels",   // 288
    "AI #13 Input Signal Failure",   // 289
    "AI #14 Chan Fail Kern A Mod A05",   // 290
    "AI #14 Chan Fail Kern B Mod A05",   // 291
    "AI #14 Chan Fail Kern C Mod A05",   // 292
    "AI #14 Chan Diff between Kernels",   // 293
    "AI #14 Input Signal Failure",   // 294
    "AI #15 Chan Fail Kern A Mod A05",   // 295
    "AI #15 Chan Fail Kern B Mod A05",   // 296
    "AI #15 Chan Fail Kern C Mod A05",   // 297
    "AI #15 Chan Diff between Kernels",   // 298
    "AI #15 Input Signal Failure",   // 299
    "AI #16 Chan Fail Kern A Mod A05",   // 300
    "AI #16 Chan Fail Kern B Mod A05",   // 301
    "AI #16 Chan Fail Kern C Mod A05",   // 302
    "AI #16 Chan Diff between Kernels",   // 303
    "AI #16 Input Signal Failure",   // 304
    "AI #17 Chan Fail Kern A Mod A05",   // 305
    "AI #17 Chan Fail Kern B Mod A05",   // 306
    "AI #17 Chan Fail Kern C Mod A05",   // 307
    "AI #17 Chan Diff between Kernels",   // 308
    "AI #17 Input Signal Failure",   // 309
    "AI #18 Chan Fail Kern A Mod A05",   // 310
    "AI #18 Chan Fail Kern B Mod A05",   // 311
    "AI #18 Chan Fail Kern C Mod A05",   // 312
    "AI #18 Chan Diff between Kernels",   // 313
    "AI #18 Input Signal Failure",   // 314
    "AI #19 Chan Fail Kern A Mod A05",   // 315
    "AI #19 Chan Fail Kern B Mod A05",   // 316
    "AI #19 Chan Fail Kern C Mod A05",   // 317
    "AI #19 Chan Diff between Kernels",   // 318
    "AI #19 Input Signal Failure",   // 319
    "AI #20 Chan Fail Kern A Mod A05",   // 320
    "AI #20 Chan Fail Kern B Mod A05",   // 321
    "AI #20 Chan Fail Kern C Mod A05",   // 322
    "AI #20 Chan Diff between Kernels",   // 323
    "AI #20 Input Signal Failure",   // 324
    "AI #21 Chan Fail Kern A Mod A05",   // 325
    "AI #21 Chan Fail Kern B Mod A05",   // 326
    "AI #21 Chan Fail Kern C Mod A05",   // 327
    "AI #21 Chan Diff between Kernels",   // 328
    "AI #21 Input Signal Failure",   // 329
    "AI #22 Chan Fail Kern A Mod A05",   // 330
    "AI #22 Chan Fail Kern B Mod A05",   // 331
    "AI #22 Chan Fail Kern C Mod A05",   // 332
    "AI #22 Chan Diff between Kernels",   // 333
    "AI #22 Input Signal Failure",   // 334
    "AI #23 Chan Fail Kern A Mod A05",   // 335
    "AI #23 Chan Fail Kern B Mod A05",   // 336
    "AI #23 Chan Fail Kern C Mod A05",   // 337
    "AI #23 Chan Diff between Kernels",   // 338
    "AI #23 Input Signal Failure",   // 339
    "AI #24 Chan Fail Kern A Mod A05",   // 340
    "AI #24 Chan Fail Kern B Mod A05",   // 341
    "AI #24 Chan Fail Kern C Mod A05",   // 342
    "AI #24 Chan Diff between Kernels",   // 343
    "AI #24 Input Signal Failure",   // 344
    "AI #25 Chan Fail Kern A Mod A05",   // 345
    "AI #25 Chan Fail Kern B Mod A05",   // 346
    "AI #25 Chan Fail Kern C Mod A05",   // 347
    "AI #25 Chan Diff between Kernels",   // 348
    "AI #25 Input Signal Failure",   // 349
    "AI #26 Chan Fail Kern A Mod A05",   // 350
    "AI #26 Chan Fail Kern B Mod A05",   // 351
    "AI #26 Chan Fail Kern C Mod A05",   // 352
    "AI #26 Chan Diff between Kernels",   // 353
    "AI #26 Input Signal Failure",   // 354
    "AI #27 Chan Fail Kern A Mod A05",   // 355
    "AI #27 Chan Fail Kern B Mod A05",   // 356
    "AI #27 Chan Fail Kern C Mod A05",   // 357
    "AI #27 Chan Diff between Kernels",   // 358
    "AI #27 Input Signal Failure",   // 359
    "AI #28 Chan Fail Kern A Mod A05",   // 360
    "AI #28 Chan Fail Kern B Mod A05",   // 361
    "AI #28 Chan Fail Kern C Mod A05",   // 362
    "AI #28 Chan Diff between Kernels",   // 363
    "AI #28 Input Signal Failure",   // 364
    "AI #29 Chan Fail Kern A Mod A05",   // 365
    "AI #29 Chan Fail Kern B Mod A05",   // 366
    "AI #29 Chan Fail Kern C Mod A05",   // 367
    "AI #29 Chan Diff between Kernels",   // 368
    "AI #29 Input Signal Failure",   // 369
    "AI #30 Chan Fail Kern A Mod A05",   // 370
    "AI #30 Chan Fail Kern B Mod A05",   // 371
    "AI #30 Chan Fail Kern C Mod A05",   // 372
    "AI #30 Chan Diff between Kernels",   // 373
    "AI #30 Input Signal Failure",   // 374
    "AI #31 Chan Fail Kern A Mod A05",   // 375
    "AI #31 Chan Fail Kern B Mod A05",   // 376
    "AI #31 Chan Fail Kern C Mod A05",   // 377
    "AI #31 Chan Diff between Kernels",   // 378
    "AI #31 Input Signal Failure",   // 379
    "AI #32 Chan Fail Kern A Mod A05",   // 380
    "AI #32 Chan Fail Kern B Mod A05",   // 381
    "AI #32 Chan Fail Kern C Mod A05",   // 382
    "AI #32 Chan Diff between Kernels",   // 383
    "AI #32 Input Signal Failure",   // 384
    "AI #33 Chan Fail Kern A Mod A05",   // 385
    "AI #33 Chan Fail Kern B Mod A05",   // 386
    "AI #33 Chan Fail Kern C Mod A05",   // 387
    "AI #33 Chan Diff between Kernels",   // 388
    "AI #33 Input Signal Failure",   // 389
    "AI #34 Chan Fail Kern A Mod A05",   // 390
    "AI #34 Chan Fail Kern B Mod A05",   // 391
    "AI #34 Chan Fail Kern C Mod A05",   // 392
    "AI #34 Chan Diff between Kernels",   // 393
    "AI #34 Input Signal Failure",   // 394
    "AI #35 Chan Fail Kern A Mod A05",   // 395
    "AI #35 Chan Fail Kern B Mod A05",   // 396
    "AI #35 Chan Fail Kern C Mod A05",   // 397
    "AI #35 Chan Diff between Kernels",   // 398
    "AI #35 Input Signal Failure",   // 399
    "AI #36 Chan Fail Kern A Mod A05",   // 400
    "AI #36 Chan Fail Kern B Mod A05",   // 401
    "AI #36 Chan Fail Kern C Mod A05",   // 402
    "AI #36 Chan Diff between Kernels",   // 403
    "AI #36 Input Signal Failure",   // 404
    "AO #1 Chan Fail Kern A",   // 405
    "AO #1 Chan Fail Kern B",   // 406
    "AO #1 Chan Fail Kern C",   // 407
    "AO #1 No Load Detected",   // 408
    "AO #1 Chan Fail All Kernels",   // 409
    "AO #2 Chan Fail Kern A",   // 410
    "AO #2 Chan Fail Kern B",   // 411
    "AO #2 Chan Fail Kern C",   // 412
    "AO #2 No Load Detected",   // 413
    "AO #2 Chan Fail All Kernels",   // 414
    "AO #3 Chan Fail Kern A",   // 415
    "AO #3 Chan Fail Kern B",   // 416
    "AO #3 Chan Fail Kern C",   // 417
    "AO #3 No Load Detected",   // 418
    "AO #3 Chan Fail All Kernels",   // 419
    "AO #4 Chan Fail Kern A",   // 420
    "AO #4 Chan Fail Kern B",   // 421
    "AO #4 Chan Fail Kern C",   // 422
    "AO #4 No Load Detected",   // 423
    "AO #4 Chan Fail All Kernels",   // 424
    "AO #5 Chan Fail Kern A",   // 425
    "AO #5 Chan Fail Kern B",   // 426
    "AO #5 Chan Fail Kern C",   // 427
    "AO #5 No Load Detected",   // 428
    "AO #5 Chan Fail All Kernels",   // 429
    "AO #6 Chan Fail Kern A",   // 430
    "AO #6 Chan Fail Kern B",   // 431
    "AO #6 Chan Fail Kern C",   // 432
    "AO #6 No Load Detected",   // 433
    "AO #6 Chan Fail All Kernels",   // 434
    "AO #7 Chan Fail Kern A",   // 435
    "AO #7 Chan Fail Kern B",   // 436
    "AO #7 Chan Fail Kern C",   // 437
    "AO #7 No Load Detected",   // 438
    "AO #7 Chan Fail All Kernels",   // 439
    "AO #8 Chan Fail Kern A",   // 440
    "AO #8 Chan Fail Kern B",   // 441
    "AO #8 Chan Fail Kern C",   // 442
    "AO #8 No Load Detected",   // 443
    "AO #8 Chan Fail All Kernels",   // 444
    "AO #9 Chan Fail Kern A",   // 445
    "AO #9 Chan Fail Kern B",   // 446
    "AO #9 Chan Fail Kern C",   // 447
    "AO #9 No Load Detected",   // 448
    "AO #9 Chan Fail All Kernels",   // 449
    "AO #10 Chan Fail Kern A",   // 450
    "AO #10 Chan Fail Kern B",   // 451
    "AO #10 Chan Fail Kern C",   // 452
    "AO #10 No Load Detected",   // 453
    "AO #10 Chan Fail All Kernels",   // 454
    "AO #11 Chan Fail Kern A",   // 455
    "AO #11 Chan Fail Kern B",   // 456
    "AO #11 Chan Fail Kern C",   // 457
    "AO #11 No Load Detected",   // 458
    "AO #11 Chan Fail All Kernels",   // 459
    "AO #12 Chan Fail Kern A",   // 460
    "AO #12 Chan Fail Kern B",   // 461
    "AO #12 Chan Fail Kern C",   // 462
    "AO #12 No Load Detected",   // 463
    "AO #12 Chan Fail All Kernels",   // 464
    "Spare",   // 465
    "DI #1 Chan Fail Kern A",   // 466
    "DI #1 Chan Fail Kern B",   // 467
    "DI #1 Chan Fail Kern C",   // 468
    "DI #2 Chan Fail Kern A",   // 469
    "DI #2 Chan Fail Kern B",   // 470
    "DI #2 Chan Fail Kern C",   // 471
    "DI #3 Chan Fail Kern A",   // 472
    "DI #3 Chan Fail Kern B",   // 473
    "DI #3 Chan Fail Kern C",   // 474
    "DI #4 Chan Fail Kern A",   // 475
    "DI #4 Chan Fail Kern B",   // 476
    "DI #4 Chan Fail Kern C",   // 477
    "DI #5 Chan Fail Kern A",   // 478
    "DI #5 Chan Fail Kern B",   // 479
    "DI #5 Chan Fail Kern C",   // 480
    "DI #6 Chan Fail Kern A",   // 481
    "DI #6 Chan Fail Kern B",   // 482
    "DI #6 Chan Fail Kern C",   // 483
    "DI #7 Chan Fail Kern A",   // 484
    "DI #7 Chan Fail Kern B",   // 485
    "DI #7 Chan Fail Kern C",   // 486
    "DI #8 Chan Fail Kern A",   // 487
    "DI #8 Chan Fail Kern B",   // 488
    "DI #8 Chan Fail Kern C",   // 489
    "DI #9 Chan Fail Kern A",   // 490
    "DI #9 Chan Fail Kern B",   // 491
    "DI #9 Chan Fail Kern C",   // 492
    "DI #10 Chan Fail Kern A",   // 493
    "DI #10 Chan Fail Kern B",   // 494
    "DI #10 Chan Fail Kern C",   // 495
    "DI #11 Chan Fail Kern A",   // 496
    "DI #11 Chan Fail Kern B",   // 497
    "DI #11 Chan Fail Kern C",   // 498
    "DI #12 Chan Fail Kern A",   // 499
    "DI #12 Chan Fail Kern B",   // 500
    "DI #12 Chan Fail Kern C",   // 501
    "DI #13 Chan Fail Kern A",   // 502
    "DI #13 Chan Fail Kern B",   // 503
    "DI #13 Chan Fail Kern C",   // 504
    "DI #14 Chan Fail Kern A",   // 505
    "DI #14 Chan Fail Kern B",   // 506
    "DI #14 Chan Fail Kern C",   // 507
    "DI #15 Chan Fail Kern A",   // 508
    "DI #15 Chan Fail Kern B",   // 509
    "DI #15 Chan Fail Kern C",   // 510
    "DI #16 Chan Fail Kern A",   // 511
    "DI #16 Chan Fail Kern B",   // 512
    "DI #16 Chan Fail Kern C",   // 513
    "DI #17 Chan Fail Kern A",   // 514
    "DI #17 Chan Fail Kern B",   // 515
    "DI #17 Chan Fail Kern C",   // 516
    "DI #18 Chan Fail Kern A",   // 517
    "DI #18 Chan Fail Kern B",   // 518
    "DI #18 Chan Fail Kern C",   // 519
    "DI #19 Chan Fail Kern A",   // 520
    "DI #19 Chan Fail Kern B",   // 521
    "DI #19 Chan Fail Kern C",   // 522
    "DI #20 Chan Fail Kern A",   // 523
    "DI #20 Chan Fail Kern B",   // 524
    "DI #20 Chan Fail Kern C",   // 525
    "DI #21 Chan Fail Kern A",   // 526
    "DI #21 Chan Fail Kern B",   // 527
    "DI #21 Chan Fail Kern C",   // 528
    "DI #22 Chan Fail Kern A",   // 529
    "DI #22 Chan Fail Kern B",   // 530
    "DI #22 Chan Fail Kern C",   // 531
    "DI #23 Chan Fail Kern A",   // 532
    "DI #23 Chan Fail Kern B",   // 533
    "DI #23 Chan Fail Kern C",   // 534
    "DI #24 Chan Fail Kern A",   // 535
    "DI #24 Chan Fail Kern B",   // 536
    "DI #24 Chan Fail Kern C",   // 537
    "Speed Chan #1 Fail Kern A",   // 538
    "Speed Chan #1 Fail Kern B",   // 539
    "Speed Chan #1 Fail Kern C",   // 540
    "Speed Signal Input Chan #1 Failed",   // 541
    "Speed Chan #2 Fail Kern A",   // 542
    "Speed Chan #2 Fail Kern B",   // 543
    "Speed Chan #2 Fail Kern C",   // 544
    "Speed Signal Input Chan #2 Failed",   // 545
    "Speed Chan #3 Fail Kern A",   // 546
    "Speed Chan #3 Fail Kern B",   // 547
    "Speed Chan #3 Fail Kern C",   // 548
    "Speed Signal Input Chan #3 Failed",   // 549
    "Speed Chan #4 Fail Kern A",   // 550
    "Speed Chan #4 Fail Kern B",   // 551
    "Speed Chan #4 Fail Kern C",   // 552
    "Speed Signal Input Chan #4 Failed",   // 553
    "Speed Signal #1 Difference ALM",   // 554
    "Speed Signal #2 Difference ALM",   // 555
    "Speed Signal #3 Difference ALM",   // 556
    "FT Relay #1 Summary Fault",   // 557
    "FT Relay #2 Summary Fault",   // 558
    "FT Relay #3 Summary Fault",   // 559
    "FT Relay #4 Summary Fault",   // 560
    "FT Relay #5 Summary Fault",   // 561
    "FT Relay #6 Summary Fault",   // 562
    "FT Relay #7 Summary Fault",   // 563
    "FT Relay #8 Summary Fault",   // 564
    "FT Relay #9 Summary Fault",   // 565
    "FT Relay #10 Summary Fault",   // 566
    "FT Relay #11 Summary Fault",   // 567
    "FT Relay #12 Summary Fault",   // 568
    "External Alarm #1",   // 569
    "External Alarm #2",   // 570
    "External Alarm #3",   // 571
    "External Alarm #4",   // 572
    "External Alarm #5",   // 573
    "External Alarm #6",   // 574
    "External Alarm #7",   // 575
    "External Alarm #8",   // 576
    "External Alarm #9",   // 577
    "External Alarm #10",   // 578
    "External Alarm #11",   // 579
    "External Alarm #12",   // 580
    "External Alarm #13",   // 581
    "External Alarm #14",   // 582
    "External Alarm #15",   // 583
    "Kernel B CAN Port 2 Fault",   // 584
    "Kernel C CAN Port 2 Fault",   // 585
    "Kern A Mod5 Chan1 Fault",   // 586
    "Kern A Mod5 Chan2 Fault",   // 587
    "Kern A Mod6 Chan1 Fault",   // 588
    "Kern A Mod6 Chan2 Fault",   // 589
    "Kern B Mod5 Chan1 Fault",   // 590
    "Kern B Mod5 Chan2 Fault",   // 591
    "Kern B Mod6 Chan1 Fault",   // 592
    "Kern B Mod6 Chan2 Fault",   // 593
    "Kern C Mod5 Chan1 Fault",   // 594
    "Kern C Mod5 Chan2 Fault",   // 595
    "Kern C Mod6 Chan1 Fault",   // 596
    "Kern C Mod6 Chan2 Fault",   // 597
    "Spare",   // 598
    "Diff ALM on Redun RmtSpd Setpt inputs",   // 599
    "Spare",   // 600
    "Diff ALM on Redun GEN Load inputs",   // 601
    "Spare",   // 602
    "Diff ALM on Redun Cascade inputs",   // 603
    "Spare",   // 604
    "Diff ALM on Redun Auxiliary inputs",   // 605
    "Spare",   // 606
    "Diff ALM on Redun Inlet Press inputs",   // 607
    "Spare",   // 608
    "Diff ALM on Redun Exhaust Press inputs",   // 609
    "Spare",   // 610
    "Diff ALM on Redun Ext/Adm Press inputs",   // 611
    "Spare",   // 612
    "Spare",   // 613
    "Spare",   // 614
    "HP Valve - Dual Coil A Fault",   // 615
    "HP Valve - Dual Coil B Fault",   // 616
    "HP Redun Act - A Fault",   // 617
    "HP Redun Act - B Fault",   // 618
    "HP Dmd - TAJ11 Fault",   // 619
    "HP Dmd - AO Backup to TAJ11 Fault",   // 620
    "HP Dmd - TAJ12 Fault",   // 621
    "HP Dmd - AO Backup to TAJ12 Fault",   // 622
    "LP Valve - Dual Coil A Fault",   // 623
    "LP Valve - Dual Coil B Fault",   // 624
    "LP Redun Act - A Fault",   // 625
    "LP Redun Act - B Fault",   // 626
    "LP Dmd - TAJ12 Fault",   // 627
    "LP Dmd - AO Backup to TAJ12 Fault",   // 628
    "LP Dmd - TAJ11 Fault",   // 629
    "LP Dmd - AO Backup to TAJ11 Fault",   // 630
    "TAJ11 Summary Alarm",   // 631
    "TAJ12 Summary Alarm",   // 632
    "QMII ID 1 Summary Alarm",   // 633
    "QMII ID 2 Summary Alarm",   // 634
    "HP2 Valve Fault - Alarm",   // 635
    "LP Valve Fault - Alarm",   // 636
    "LP2 Valve Fault - Alarm",   // 637
    "HP Valve Fault - Alarm",   // 638
    "Redundant DI External Trip #2 Alarm",   // 639
    "Redundant DI External Trip #3 Alarm",   // 640
    "Spare",   // 641
    "Spare",   // 642
    "Spare",   // 643
    "Spare",   // 644
    "Spare",   // 645
    "Spare",   // 646
    "Spare",   // 647
    "Spare",   // 648
    "Spare",   // 649
    "All Clear",   // 650
};

// Number n in 1..650 copies display text n; any other number leaves the text as it is.
void select_alarm_text(const app::Text& out, int32_t n) {
    // n is handed over 1-based, just as the alarm lists carry it; the step to index n - 1 belongs
    // to the selector, so don't subtract here. Number 11 picks kAlarmText[10], "Turbine Tripped",
    // and number 650 picks kAlarmText[649], "All Clear". A row's position is therefore its alarm
    // number: adding or removing a row in the middle shifts every later text by one, which is why
    // spare and free rows keep their places. If rows are dropped without shrinking the array, the
    // language fills the tail with null pointers and the compiler gives no error; too many rows do
    // not compile.
    blk::text_mux(out.addr()->c, n, kAlarmText);
}

}  // namespace

namespace app::AL_HISTORY {

// The first-out alarms of the latest six alarm episodes, the oldest first.
void alarmtext_history() {
    // The numbering is offset by one: AL_BACKk takes record k + 1, so AL_BACK1 reads I_OUT_2 and
    // AL_BACK5 reads I_OUT_6, while I_OUT_1 belongs to AL_CURR in the last call. Matching the
    // digits of both names would show each text one place off and lose a record. The six calls
    // share no output and none reads what another writes, so their order does not matter; only the
    // pairing does.
    select_alarm_text(AL_BACK1::S_MUX_N_1, rd::R160::AL_HISTORY::LAST_5_AL::I_OUT_2.get());
    // Text is not passed from one output to the next. Each call looks its text up afresh from the
    // number now in its record, so when a number moves from I_OUT_2 to I_OUT_3 its text appears in
    // AL_BACK2 at the next call, with nothing copied out of AL_BACK1. An edited row in kAlarmText
    // therefore shows up in older entries too, since the history is held as numbers.
    select_alarm_text(AL_BACK2::S_MUX_N_1, rd::R160::AL_HISTORY::LAST_5_AL::I_OUT_3.get());
    // Equal numbers in two records are not merged: with 12 in both I_OUT_3 and I_OUT_4, AL_BACK2
    // and AL_BACK3 both read "Overspeed ALM".
    select_alarm_text(AL_BACK3::S_MUX_N_1, rd::R160::AL_HISTORY::LAST_5_AL::I_OUT_4.get());
    select_alarm_text(AL_BACK4::S_MUX_N_1, rd::R160::AL_HISTORY::LAST_5_AL::I_OUT_5.get());
    // A record without a valid number is not blanked here. If I_OUT_6 holds 0, the selector skips
    // the copy and AL_BACK5 keeps whatever text it had, while the other five outputs still follow
    // their own records. A display that must show an empty entry cannot tell that from the text
    // alone; it has to look at the number.
    select_alarm_text(AL_BACK5::S_MUX_N_1, rd::R160::AL_HISTORY::LAST_5_AL::I_OUT_6.get());
    // The current entry comes from the first record although it is written last, so this line
    // completes the set of I_OUT_1 to I_OUT_6. With 11 in I_OUT_1, AL_CURR reads "Turbine
    // Tripped".
    select_alarm_text(AL_CURR::S_MUX_N_1, rd::R160::AL_HISTORY::LAST_5_AL::I_OUT_1.get());
}

}  // namespace app::AL_HISTORY

namespace app::EVENT_ALM {

// The first-out alarm's text, or "All Clear" (number 650) while no alarm is latched.
void alarmtext_event_message() {
    // The clear state needs a number of its own because the selector ignores numbers outside 1 to
    // 650: passing on a 0 would leave the text of the last alarm standing. The flag has priority,
    // so while it is true the first-out number is not looked at, whatever it holds. The literal
    // 650 is tied to the last row of kAlarmText; if "All Clear" moves or the table grows past it,
    // this number must change with it.
    const int32_t n = rd::R160::EVENT_ALM::AL_CLEAR::EQ.get() ? 650 : rd::R160::ALM_MASTR::FIRST_OUT::I_NAME.get();
    // The number is published after the substitution, so readers of I_SW see 650 in the clear
    // state and otherwise the first-out number, for example 12. It is stored without a range
    // check: should a number outside 1 to 650 arrive while the flag is false, I_SW takes it but
    // the message below keeps its earlier text, and the two no longer describe the same alarm.
    CLEAR_MSG1::I_SW.set(n);
    // The same local n feeds the number and the text, so both come from one reading of the flag
    // and the first-out number. With the flag false and 12 first out, the pair is 12 and
    // "Overspeed ALM"; once the flag is true it becomes 650 and "All Clear" in a single call. Keep
    // the two statements on the same n if the choice above is changed.
    select_alarm_text(ALM_MSG::S_MUX_N_1, n);
}

}  // namespace app::EVENT_ALM
