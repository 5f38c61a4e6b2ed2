-- Sample postcode address table, built into AddressData/PostcodeAddress.sqlite
-- when that database is missing. Made up for the system's own samples and
-- tests around Reading: the postcodes and positions are illustrative, not
-- taken from any postcode product. A full table is imported from CSV.
CREATE TABLE "AddressTable" ("AddressID" INTEGER PRIMARY KEY, "PostcodeFront" TEXT NOT NULL,
  "PostcodeBack" TEXT NOT NULL, "Road" TEXT, "Easting" INTEGER, "Northing" INTEGER,
  "DistrictID" INTEGER, "CountyID" INTEGER);
CREATE INDEX "AddressTablePostcode" ON "AddressTable" ("PostcodeFront", "PostcodeBack");
CREATE TABLE "DistrictTable" ("DistrictID" INTEGER PRIMARY KEY, "District" TEXT);
CREATE TABLE "CountyTable" ("CountyID" INTEGER PRIMARY KEY, "County" TEXT);

INSERT INTO "DistrictTable" VALUES (1, 'Reading'), (2, 'Theale'), (3, 'Crowthorne'), (4, 'Wokingham');
INSERT INTO "CountyTable" VALUES (1, 'Berkshire');

INSERT INTO "AddressTable" VALUES
  (1, 'RG1', '1AA', 'Broad Street', 471401, 173330, 1, 1),
  (2, 'RG1', '1AB', 'Broad Street', 471121, 173415, 1, 1),
  (3, 'RG1', '1AD', 'West Street', 470701, 173380, 1, 1),
  (4, 'RG1', '2AA', 'Friar Street', 471111, 173340, 1, 1),
  (5, 'RG1', '1A', 'Broad Street', 471101, 173330, 1, 1),
  (6, 'RG1', '7AA', 'Oxford Road', 461080, 173230, 1, 1),
  (7, 'RG1', '7AB', 'Oxford Road', 461500, 173230, 1, 1),
  (8, 'RG7', '5TB', 'Bath Road', 481179, 173480, 2, 1),
  (9, 'RG7', '5TA', 'Bath Road', 481079, 173480, 2, 1),
  (10, 'RG45', '7DD', 'High Street', 501190, 174740, 3, 1),
  (11, 'RG40', '2AA', 'Forest Road', 491160, 175650, 4, 1);
